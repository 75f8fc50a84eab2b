#pragma once
// The sixteen text-mode colours by their DOS names; a foreground plus
// `blinking` blinks.

namespace tarno::console::colour {

enum Number : int {
    black,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    white,  // light grey
    grey,
    light_blue,
    light_green,
    light_cyan,
    light_red,
    light_magenta,
    yellow,
    bright_white,
};

inline constexpr int blinking = 16;

}  // namespace tarno::console::colour
