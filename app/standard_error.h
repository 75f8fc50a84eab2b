#pragma once
// Lines on standard error: "tarno: " and the message, whose control bytes are
// shown as escapes, so that no byte of a file or a profile acts on the terminal.

#include <string_view>

namespace tarno::app {

void tell_on_standard_error(std::string_view message);

}  // namespace tarno::app
