#pragma once
// F1: shows the configuration level line of c:\config.sys and ends the program.

#include "console/console.h"

namespace tarno::shell {

[[noreturn]] void exit_to_dos(console::Console& console);

}  // namespace tarno::shell
