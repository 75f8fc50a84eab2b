#pragma once
// The screens a user sees on the way through the menu, taken headless from
// the program itself: the image shown at each wait for a key.

#include <vector>

#include "machine/devices/screen_image.h"

namespace tarno::bench {

struct MenuFrames {
    machine::ScreenImage title, menu, after_down, help_page;
};

// Title, a key, Down, F5: the image at each wait.
MenuFrames menu_frames();

}  // namespace tarno::bench
