/*
 * Maps key presses to function keys by arithmetic on the scan code or the character, without
 * keeping state.
 */
#include "console/fallback_keys.h"

namespace tarno::console {

namespace {

constexpr int function_key_count = 10;

}  // namespace

std::optional<machine::KeyPress> function_key_for_alt_digit(machine::KeyPress press) {
    if (press.character != 0 || press.scan < machine::scan::alt_1 ||
        press.scan > machine::scan::alt_0)
        return std::nullopt;
    // Relies on the ten scan codes being consecutive with Alt+0 last, so Alt+1 gives 1 and Alt+0
    // gives 10.
    return machine::function_key(press.scan - machine::scan::alt_1 + 1);
}

std::optional<machine::KeyPress> function_key_for_digit(machine::KeyPress press) {
    if (press.character < '0' || press.character > '9') return std::nullopt;
    const int digit = press.character - '0';
    return machine::function_key(digit == 0 ? function_key_count : digit);
}

bool is_escape(machine::KeyPress press) {
    return press.character == machine::escape_key.character;
}

}  // namespace tarno::console
