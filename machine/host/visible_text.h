#pragma once
// Text made safe for a line on standard error: no byte of a file, a host name
// or a profile may act on the terminal there.

#include <string>
#include <string_view>

namespace tarno::machine {

// The text with every control byte (C0, DEL and C1, raw or UTF-8 encoded) and
// every byte that is no part of a UTF-8 character written as a visible escape,
// \x1b for ESC; everything else, letters of other scripts included, as it is.
std::string visible_text(std::string_view text);

}  // namespace tarno::machine
