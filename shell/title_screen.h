#pragma once
// The title screen shown at start-up.

#include "console/console.h"

namespace tarno::shell {

// Shows the title screen until a key is pressed; leaves the screen cleared in
// 0 on 7.
void show_title_screen(console::Console& console);

}  // namespace tarno::shell
