#pragma once
// Stand-ins for F1..F10, for terminals that keep the function keys for
// themselves: Alt+1 .. Alt+9, Alt+0, and Esc followed by a digit within a
// second (the Midnight Commander way).

#include <chrono>
#include <optional>

#include "machine/devices/key_press.h"

namespace tarno::console {

inline constexpr std::chrono::milliseconds escape_digit_wait{1000};

// F1..F10 for Alt+1..Alt+0; nothing for any other press.
std::optional<machine::KeyPress> function_key_for_alt_digit(machine::KeyPress press);

// F1..F10 for the digits 1..9 and 0 typed after Esc; nothing for other presses.
std::optional<machine::KeyPress> function_key_for_digit(machine::KeyPress press);

bool is_escape(machine::KeyPress press);

}  // namespace tarno::console
