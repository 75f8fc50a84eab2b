#pragma once
// A text as one word of a POSIX shell command line, for the commands Tarno
// tells its user to type.

#include <string>

namespace tarno::machine {

// The text as it stands where the shell takes it so, else between single quotes.
std::string shell_word(const std::string& text);

}  // namespace tarno::machine
