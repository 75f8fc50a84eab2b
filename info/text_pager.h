#pragma once
// The text pager: the stored help text (F5) and information text (F6), shown a
// screen of 23 lines at a time, with a key pause after each screen and after
// the last line.

#include "console/console.h"

namespace tarno::info {

// The 43 help lines in bright white on blue.
void show_help(console::Console& console);

// The 199 information lines in black on white.
void show_information(console::Console& console);

}  // namespace tarno::info
