#pragma once
// A key press as a PC BIOS reports it: character code and scan code.

#include <cstdint>

namespace tarno::machine {

struct KeyPress {
    std::uint8_t character = 0;  // 0 (or 0xE0 for the separate cursor block) for extended keys
    std::uint8_t scan = 0;
    bool keypad = false;  // came from the numeric keypad
    // An arrow that the terminal sends alike from the numeric keypad and from
    // the separate cursor block (keypad is then set too): the line editor takes
    // it as the cursor block's, everything else as the keypad's.
    bool ambiguous_arrow = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the extended keys the program looks at.
namespace scan {
inline constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t f12 = 0x86;
inline constexpr std::uint8_t shift_f1 = 0x54;  // ..0x5D
inline constexpr std::uint8_t ctrl_f1 = 0x5E;   // ..0x67
inline constexpr std::uint8_t alt_f1 = 0x68;    // ..0x71
inline constexpr std::uint8_t shift_f11 = 0x87;
inline constexpr std::uint8_t shift_f12 = 0x88;
inline constexpr std::uint8_t ctrl_f11 = 0x89;
inline constexpr std::uint8_t ctrl_f12 = 0x8A;
inline constexpr std::uint8_t alt_f11 = 0x8B;
inline constexpr std::uint8_t alt_f12 = 0x8C;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t page_up = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t page_down = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t ctrl_left = 0x73;
inline constexpr std::uint8_t ctrl_right = 0x74;
inline constexpr std::uint8_t ctrl_end = 0x75;
inline constexpr std::uint8_t ctrl_page_down = 0x76;
inline constexpr std::uint8_t ctrl_home = 0x77;
inline constexpr std::uint8_t alt_1 = 0x78;  // ..0x81 for Alt+1..Alt+0
inline constexpr std::uint8_t alt_0 = 0x81;
inline constexpr std::uint8_t ctrl_page_up = 0x84;
inline constexpr std::uint8_t ctrl_up = 0x8D;
inline constexpr std::uint8_t ctrl_down = 0x91;
inline constexpr std::uint8_t ctrl_insert = 0x92;
inline constexpr std::uint8_t ctrl_delete = 0x93;
inline constexpr std::uint8_t alt_home = 0x97;
inline constexpr std::uint8_t alt_up = 0x98;
inline constexpr std::uint8_t alt_page_up = 0x99;
inline constexpr std::uint8_t alt_left = 0x9B;
inline constexpr std::uint8_t alt_right = 0x9D;
inline constexpr std::uint8_t alt_end = 0x9F;
inline constexpr std::uint8_t alt_down = 0xA0;
inline constexpr std::uint8_t alt_page_down = 0xA1;
inline constexpr std::uint8_t alt_insert = 0xA2;
inline constexpr std::uint8_t alt_delete = 0xA3;
inline constexpr std::uint8_t ctrl_break = 0x00;  // character 0, scan 0 as the BIOS gives it
}  // namespace scan

// Common presses, for decoders and scripted keyboards.
constexpr KeyPress character_key(std::uint8_t character, std::uint8_t scan_code = 0) {
    return KeyPress{character, scan_code, false};
}
constexpr KeyPress extended_key(std::uint8_t scan_code, bool keypad = false) {
    return KeyPress{0, scan_code, keypad};
}
// An arrow (or Ctrl or Alt with one) whose block the terminal does not tell.
constexpr KeyPress ambiguous_arrow_key(std::uint8_t scan_code) {
    return KeyPress{0, scan_code, true, true};
}
constexpr KeyPress function_key(int n) {  // F1..F10
    return extended_key(static_cast<std::uint8_t>(scan::f1 + n - 1));
}
inline constexpr KeyPress enter_key{13, 0x1C, false};
inline constexpr KeyPress escape_key{27, 0x01, false};
inline constexpr KeyPress backspace_key{8, 0x0E, false};
inline constexpr KeyPress tab_key{9, 0x0F, false};
inline constexpr KeyPress ctrl_c_key{3, 0x2E, false};
inline constexpr KeyPress ctrl_break_key{0, 0x00, false};

}  // namespace tarno::machine
