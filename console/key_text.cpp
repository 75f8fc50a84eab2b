/*
 * Looks at the character code first and at the scan code only when the character is 0 or 0xE0, the
 * two values that can mark an extended key.
 */
#include "console/key_text.h"

namespace tarno::console {

namespace {

bool is_reported_extended(std::uint8_t code) {
    namespace s = machine::scan;
    // One range for each letter row; the codes between the rows are not letters.
    const bool alt_letter = (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) ||
                            (code >= 0x2C && code <= 0x32);
    switch (code) {
        case s::up:
        case s::down:
        case s::left:
        case s::right:
        case s::home:
        case s::end:
        case s::insert:
        case s::del:
        case s::ctrl_left:
        case s::ctrl_right:
        case s::ctrl_home:
        case s::ctrl_end:
        case s::ctrl_page_down:
            return true;
        default:
            return is_function_key_scan(code) || alt_letter;
    }
}

}  // namespace

bool is_function_key_scan(std::uint8_t scan_code) {
    namespace s = machine::scan;
    // The middle range runs from the first Shift code to the tenth Alt code, Ctrl included.
    return (scan_code >= s::f1 && scan_code <= s::f10) ||
           (scan_code >= s::shift_f1 && scan_code < s::alt_f1 + 10) ||
           (scan_code >= s::f11 && scan_code <= s::alt_f12);
}

std::string key_text(machine::KeyPress press) {
    if (press.character != 0 && press.character != 0xE0) {
        return std::string(1, static_cast<char>(press.character));
    }
    // Without a scan code, 0xE0 is a character of its own.
    if (press.character == 0xE0 && press.scan == 0) return std::string(1, '\xE0');
    if (!is_reported_extended(press.scan)) return {};
    // Built from a list of characters, the text keeps its leading zero byte and has length 2.
    return std::string{'\0', static_cast<char>(press.scan)};
}

}  // namespace tarno::console
