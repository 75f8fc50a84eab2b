#pragma once
// The key numbers of the fourteen key events: the function keys, then the
// numeric keypad's arrows.

namespace tarno::console::key {

enum Number : int {
    f1 = 1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    up,
    left,
    right,
    down,
};

inline constexpr int event_count = down;

}  // namespace tarno::console::key
