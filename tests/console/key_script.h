/*
 * Turns a mixed list of strings and single presses into the key presses that a console test feeds
 * to a headless keyboard. A KeyStep expands text byte by byte or wraps one press, press_keys hands
 * the steps over in list order, and the keys namespace gives the presses short names. Tests load
 * the keyboard first and then call the reading code, which takes the presses while it waits.
 */
#pragma once
// Key scripts for console tests: typed text and single presses in one list.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "machine/devices/headless_keyboard.h"

namespace tarno::testing {

// Both constructors are implicit, so a braced list such as {"ab", left} converts element by
// element; marking them explicit would break those lists.
struct KeyStep {
    // The text ends at its first zero byte, so character 0 cannot be scripted this way. Empty text
    // adds no presses.
    KeyStep(const char* text) {
        for (char c : std::string_view(text))
            presses.push_back(machine::character_key(static_cast<unsigned char>(c)));
    }
    KeyStep(machine::KeyPress key) : presses{key} {}
    std::vector<machine::KeyPress> presses;
};

// Presses that arrive while the program waits for a key, in order.
inline void press_keys(machine::HeadlessKeyboard& keyboard, const std::vector<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        for (machine::KeyPress key : step.presses) keyboard.press(key);
    }
}

namespace keys {
using machine::extended_key;
namespace scan = machine::scan;
inline constexpr machine::KeyPress left = extended_key(scan::left);
inline constexpr machine::KeyPress right = extended_key(scan::right);
inline constexpr machine::KeyPress up = extended_key(scan::up);
inline constexpr machine::KeyPress down = extended_key(scan::down);
inline constexpr machine::KeyPress home = extended_key(scan::home);
inline constexpr machine::KeyPress end = extended_key(scan::end);
inline constexpr machine::KeyPress ins = extended_key(scan::insert);
inline constexpr machine::KeyPress del = extended_key(scan::del);
inline constexpr machine::KeyPress ctrl_left = extended_key(scan::ctrl_left);
inline constexpr machine::KeyPress ctrl_right = extended_key(scan::ctrl_right);
inline constexpr machine::KeyPress ctrl_end = extended_key(scan::ctrl_end);
inline constexpr machine::KeyPress page_up = extended_key(scan::page_up);
inline constexpr machine::KeyPress keypad_up = extended_key(scan::up, true);
inline constexpr machine::KeyPress keypad_left = extended_key(scan::left, true);
inline constexpr machine::KeyPress keypad_down = extended_key(scan::down, true);
// The separate cursor block of an enhanced keyboard.
inline constexpr machine::KeyPress block_left{0xE0, scan::left, false};
inline constexpr machine::KeyPress block_up{0xE0, scan::up, false};
inline constexpr machine::KeyPress enter = machine::enter_key;
inline constexpr machine::KeyPress esc = machine::escape_key;
inline constexpr machine::KeyPress backspace = machine::backspace_key;
inline constexpr machine::KeyPress tab = machine::tab_key;
// Works for capital letters: 'R' gives 82 - 65 + 1 = 18, but 'r' would give 50, the digit 2.
constexpr machine::KeyPress ctrl(char letter) {
    return machine::character_key(static_cast<std::uint8_t>(letter - 'A' + 1));
}
}  // namespace keys

}  // namespace tarno::testing
