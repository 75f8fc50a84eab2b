#pragma once
// The title screen shown at start-up, and the key pause of the report screens.

#include "console/console.h"

namespace tarno::shell {

// Shows the title screen until a key is pressed; leaves the screen cleared in
// 0 on 7.
void show_title_screen(console::Console& console);

// " Press a key to continue " centred on row 25, a key, a cleared screen.
void key_pause(console::Console& console);

}  // namespace tarno::shell
