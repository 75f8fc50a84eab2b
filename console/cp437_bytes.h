#pragma once
// Code page 437 bytes the screens draw with: double-line box pieces, arrows and
// the check mark.

#include <string_view>

namespace tarno::console::cp437 {

inline constexpr char double_horizontal = '\xCD';
inline constexpr char double_vertical = '\xBA';
inline constexpr char double_top_left = '\xC9';
inline constexpr char double_top_right = '\xBB';
inline constexpr char double_bottom_left = '\xC8';
inline constexpr char double_bottom_right = '\xBC';
inline constexpr char double_tee_down = '\xCB';
inline constexpr char double_tee_up = '\xCA';

inline constexpr char arrow_up = '\x18';
inline constexpr char arrow_down = '\x19';
inline constexpr char arrow_right = '\x1A';
inline constexpr char arrow_left = '\x1B';
inline constexpr char check_mark = '\xFB';

// One of the bytes above as a text to print.
constexpr std::string_view as_text(const char& byte) {
    return {&byte, 1};
}

}  // namespace tarno::console::cp437
