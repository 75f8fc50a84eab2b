#pragma once
// The entry loop of the new-set functions: two header lines, then one "> "
// prompt per line, each line typed appended to an open set file, and in it
// before the next prompt, until an empty line ends the entry. The prompts run from row 5 down to
// row 25; from the 22nd line on they stay on row 25 and the lines above move up a row each time.

#include <string_view>

#include "console/console.h"

namespace tarno::editing {

// `heading` goes on row 2 above "[enter] alone will end your input"; the lines
// are written to `file_number`, which stays open. The empty line is not written.
void enter_set_lines(console::Console& console, std::string_view heading, int file_number);

}  // namespace tarno::editing
