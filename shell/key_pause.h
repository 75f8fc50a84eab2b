#pragma once
// The key pause with which the report and text screens give the screen back.

#include "console/console.h"

namespace tarno::shell {

// " Press a key to continue " centred on row 25 in the colours in force, a
// key, then a screen cleared in those colours.
void key_pause(console::Console& console);

}  // namespace tarno::shell
