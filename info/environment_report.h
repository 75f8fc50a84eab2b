#pragma once
// The environment report of F2: the DOS environment as the command interpreter
// lists it, six well-known variables at fixed places, every other one in the
// special rows, and the directories of PATH in a grid of four columns.

#include "console/console.h"

namespace tarno::info {

// Works through the scratch files config.000 (the listing) and chartemp.000
// (the PATH directories) and deletes both after the closing key pause.
void show_environment(console::Console& console);

}  // namespace tarno::info
