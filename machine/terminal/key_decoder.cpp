/*
 * Turns the bytes a terminal sends into key presses carrying PC scan codes. feed() runs a state
 * machine one byte at a time: plain bytes become presses at once, while Esc, CSI, SS3 and UTF-8
 * sequences are gathered until their last byte and then looked up by the free functions above the
 * class code. The state, the parameters and the half-built code point live on between calls, so a
 * sequence may arrive split over several feeds. Presses queue up in order until next() takes them.
 * Since a lone Esc looks like the start of a sequence, finish_partial() has to be called to settle
 * input that stopped there.
 */
#include "machine/terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <vector>

#include "machine/host/cp437.h"

namespace tarno::machine {

namespace {

// A sequence with more parameter bytes than this is garbage: it is skipped up
// to its final byte, so a flood of bytes never grows the buffer.
constexpr std::size_t max_parameter_bytes = 16;

// The keys of a US keyboard with the scan code of their first character.
struct KeyRow {
    // In the order of the scan codes, without gaps, since a character's position is added to
    // first_scan.
    std::string_view characters;
    std::uint8_t first_scan;
};
// Shifted and unshifted characters of a key stand at the same position in rows with the same first
// scan code. A gap in the codes needs a new row: the backquote is 0x29 and the backslash 0x2B, so
// the latter starts one.
constexpr std::array<KeyRow, 9> key_rows = {{
    {"1234567890-=", 0x02},
    {"!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", 0x10},
    {"QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", 0x1E},
    {"ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", 0x2B},
    {"|ZXCVBNM<>?", 0x2B},
    {" ", 0x39},
}};

std::uint8_t scan_of(unsigned char character) {
    // 'd' is at position 2 of the row from 0x1E, so its scan code is 0x20.
    for (const KeyRow& row : key_rows) {
        const std::size_t at = row.characters.find(static_cast<char>(character));
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_scan + at);
    }
    // No key has scan code 0, so it can stand for "not on this keyboard".
    return 0;
}

KeyPress printable_key(unsigned char character) {
    return character_key(character, scan_of(character));
}

KeyPress control_key(unsigned char byte) {
    switch (byte) {
        case 0:
            return extended_key(0x03);  // Ctrl+@ as Ctrl+2
        case 8:
        case 127:
            return backspace_key;
        case 9:
            return tab_key;
        case 13:
            return enter_key;
        case 28:
            return character_key(28, 0x2B);  // Ctrl+Backslash
        case 29:
            return character_key(29, 0x1B);  // Ctrl+]
        case 30:
            return character_key(30, 0x07);  // Ctrl+6
        case 31:
            return character_key(31, 0x0C);  // Ctrl+-
        default:
            // The other bytes up to 26 are Ctrl with a letter: 3 looks up 'c' and gets scan code
            // 0x2E.
            return character_key(byte, scan_of(static_cast<unsigned char>('a' + byte - 1)));
    }
}

// Esc followed by a character: the Alt form of its key.
std::optional<KeyPress> alt_key(unsigned char character) {
    // Alt+Space stays an ordinary space with its character, unlike the other Alt keys, which
    // become extended keys.
    if (character == ' ') return printable_key(' ');
    const std::uint8_t key = scan_of(character);
    if (key == 0) return std::nullopt;
    // The digit row has scan codes of its own with Alt: 0x78 (Alt+1) to 0x83 (Alt+=).
    if (key >= 0x02 && key <= 0x0D) return extended_key(static_cast<std::uint8_t>(key + 0x76));
    // Both cases of a letter share a scan code, so Esc x and Esc X both give 0x2D.
    return extended_key(key);
}

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// xterm's modifier parameter: 1 plus the bits shift 1, alt 2, ctrl 4, meta 8.
std::optional<Modifiers> modifiers_of(int parameter) {
    // With four bits above the 1, 16 is the largest value; 0, which an empty parameter gives, is
    // refused too.
    if (parameter < 1 || parameter > 16) return std::nullopt;
    const int bits = parameter - 1;
    // The mask 10 is alt 2 plus meta 8, so Meta counts as Alt. A parameter of 6 leaves bits 5:
    // Shift and Ctrl.
    return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// The value indexes the table in named_key, so the order here must match its rows.
enum class Named { up, down, left, right, home, end, insert, del, page_up, page_down };

// Alt wins over Ctrl where both are held, and Shift is ignored: a shifted arrow gives the plain
// one.
KeyPress named_key(Named key, Modifiers modifiers) {
    struct Codes {
        std::uint8_t plain, ctrl, alt;
    };
    namespace s = scan;
    static constexpr std::array<Codes, 10> codes = {{
        {s::up, s::ctrl_up, s::alt_up},
        {s::down, s::ctrl_down, s::alt_down},
        {s::left, s::ctrl_left, s::alt_left},
        {s::right, s::ctrl_right, s::alt_right},
        {s::home, s::ctrl_home, s::alt_home},
        {s::end, s::ctrl_end, s::alt_end},
        {s::insert, s::ctrl_insert, s::alt_insert},
        {s::del, s::ctrl_delete, s::alt_delete},
        {s::page_up, s::ctrl_page_up, s::alt_page_up},
        {s::page_down, s::ctrl_page_down, s::alt_page_down},
    }};
    const Codes& c = codes[static_cast<std::size_t>(key)];
    const std::uint8_t code = modifiers.alt ? c.alt : modifiers.ctrl ? c.ctrl : c.plain;
    // These sequences come alike from the keypad's arrows and the separate block's.
    const bool arrow =
        key == Named::up || key == Named::down || key == Named::left || key == Named::right;
    return arrow ? ambiguous_arrow_key(code) : extended_key(code);
}

// F1..F12 with at most one modifier counted (Alt before Ctrl before Shift).
KeyPress numbered_function_key(int n, Modifiers modifiers) {
    namespace s = scan;
    // The codes of F1 to F10 are taken as one consecutive run and those of F11 and F12 as another,
    // for each modifier. Ctrl+F12 is therefore ctrl_f11 + 1. n must be from 1 to 12.
    if (n <= 10) {
        const std::uint8_t first = modifiers.alt     ? s::alt_f1
                                   : modifiers.ctrl  ? s::ctrl_f1
                                   : modifiers.shift ? s::shift_f1
                                                     : s::f1;
        return extended_key(static_cast<std::uint8_t>(first + n - 1));
    }
    const std::uint8_t first = modifiers.alt     ? s::alt_f11
                               : modifiers.ctrl  ? s::ctrl_f11
                               : modifiers.shift ? s::shift_f11
                                                 : s::f11;
    return extended_key(static_cast<std::uint8_t>(first + n - 11));
}

// The keys of "CSI n ~" (vt220, xterm, rxvt, Linux console). rxvt and the Linux
// console send Shift+F3..Shift+F10 as 25..34 (Shift+F1 and Shift+F2 are F11, F12).
std::optional<KeyPress> tilde_key(int number, Modifiers modifiers) {
    switch (number) {
        case 1:
        case 7:
            return named_key(Named::home, modifiers);
        case 2:
            return named_key(Named::insert, modifiers);
        case 3:
            return named_key(Named::del, modifiers);
        case 4:
        case 8:
            return named_key(Named::end, modifiers);
        case 5:
            return named_key(Named::page_up, modifiers);
        case 6:
            return named_key(Named::page_down, modifiers);
        default:
            break;
    }
    // Pairs of the sequence's number and the function key. Numbers missing here, such as 16, 22,
    // 27 and 30, give no key.
    static constexpr std::array<std::pair<int, int>, 20> function_numbers = {{
        {11, 1},  {12, 2},  {13, 3}, {14, 4}, {15, 5}, {17, 6}, {18, 7}, {19, 8}, {20, 9}, {21, 10},
        {23, 11}, {24, 12}, {25, 3}, {26, 4}, {28, 5}, {29, 6}, {31, 7}, {32, 8}, {33, 9}, {34, 10},
    }};
    for (const auto& [code, key] : function_numbers) {
        if (code != number) continue;
        // 25 alone becomes shift_f1 + 2; with a Ctrl modifier it becomes ctrl_f1 + 2, since Ctrl
        // is counted before Shift.
        if (number >= 25) modifiers.shift = true;
        return numbered_function_key(key, modifiers);
    }
    return std::nullopt;
}

// The final letters shared by CSI and SS3: cursor keys, Home, End, F1..F4.
std::optional<KeyPress> letter_key(unsigned char final_byte, Modifiers modifiers) {
    switch (final_byte) {
        case 'A':
            return named_key(Named::up, modifiers);
        case 'B':
            return named_key(Named::down, modifiers);
        case 'C':
            return named_key(Named::right, modifiers);
        case 'D':
            return named_key(Named::left, modifiers);
        case 'H':
            return named_key(Named::home, modifiers);
        case 'F':
            return named_key(Named::end, modifiers);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            // 'P' to 'S' follow each other in ASCII, so 'R' gives 3, F3.
            return numbered_function_key(final_byte - 'P' + 1, modifiers);
        default:
            return std::nullopt;
    }
}

// rxvt's lower-case arrows: Shift with CSI, Ctrl with SS3.
std::optional<KeyPress> rxvt_arrow(unsigned char final_byte, Modifiers modifiers) {
    // In the order of the letters a to d, which is that of A to D: right comes before left.
    constexpr std::array<Named, 4> arrows = {Named::up, Named::down, Named::right, Named::left};
    if (final_byte < 'a' || final_byte > 'd') return std::nullopt;
    return named_key(arrows[final_byte - 'a'], modifiers);
}

// Decimal parameters separated by ';' (an empty one is 0); none if anything else
// stands among them.
std::optional<std::vector<int>> numbers_of(std::string_view parameters) {
    std::vector<int> numbers;
    // No parameters at all give an empty list, whereas a lone ";" gives two zeros.
    if (parameters.empty()) return numbers;
    numbers.push_back(0);
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + (c - '0');
            // Checked after each digit, so the value never passes 10009 and cannot overflow
            // however many digits come.
            if (numbers.back() > 1000) return std::nullopt;
        } else {
            // A private marker such as '?' ends here, which drops the whole sequence.
            return std::nullopt;
        }
    }
    return numbers;
}

// The modifiers of "CSI 1;m X" and of the older "SS3 m X": the last parameter.
std::optional<Modifiers> trailing_modifiers(const std::vector<int>& numbers) {
    // "CSI A" has no parameters and is the plain key; "CSI 1;5A" takes the 5, which is Ctrl.
    if (numbers.empty()) return Modifiers{};
    if (numbers.size() > 2) return std::nullopt;
    return modifiers_of(numbers.back());
}

// Keypad keys in application keypad mode with Num Lock on, SS3 j..y: * + , - .
// / 0..9, with the keypad's scan codes; so 8, 4, 6 and 2 are its arrow keys.
struct KeypadKey {
    char character;
    std::uint8_t scan;
};
// Indexed by the final byte less 'j', so the entries must stay in this order: 'p' is entry 6, the
// '0' key.
constexpr std::array<KeypadKey, 16> application_keypad = {{
    {'*', 0x37},
    {'+', 0x4E},
    {',', 0x53},
    {'-', 0x4A},
    {'.', 0x53},
    {'/', 0x35},
    {'0', scan::insert},
    {'1', scan::end},
    {'2', scan::down},
    {'3', scan::page_down},
    {'4', scan::left},
    {'5', 0x4C},
    {'6', scan::right},
    {'7', scan::home},
    {'8', scan::up},
    {'9', scan::page_up},
}};

std::optional<KeyPress> csi_key(const std::vector<int>& numbers, unsigned char final_byte) {
    switch (final_byte) {
        case '~':
        case '^':
        case '@':
        case '$': {
            // The first number names the key, so it can't be left out; a second one is xterm's
            // modifier, as in "3;5~" for Ctrl+Delete.
            if (numbers.empty() || numbers.size() > 2) return std::nullopt;
            std::optional<Modifiers> modifiers =
                numbers.size() == 2 ? modifiers_of(numbers[1]) : Modifiers{};
            if (!modifiers) return std::nullopt;
            // rxvt puts the modifier in the final byte.
            if (final_byte == '^' || final_byte == '@') modifiers->ctrl = true;
            // '@' passes both tests, so it sets Ctrl and Shift together.
            if (final_byte == '$' || final_byte == '@') modifiers->shift = true;
            return tilde_key(numbers[0], *modifiers);
        }
        case 'Z':
            return extended_key(0x0F);  // Shift+Tab
        default:
            break;
    }
    const std::optional<Modifiers> modifiers = trailing_modifiers(numbers);
    if (!modifiers) return std::nullopt;
    if (auto key = letter_key(final_byte, *modifiers)) return key;
    // CSI a is left without a Shift flag, which would change nothing: named_key has no shifted
    // codes, so it gives plain Up.
    return rxvt_arrow(final_byte, *modifiers);
}

std::optional<KeyPress> ss3_key(const std::vector<int>& numbers, unsigned char final_byte) {
    const std::optional<Modifiers> modifiers = trailing_modifiers(numbers);
    if (!modifiers) return std::nullopt;
    // Tried before the keypad; the two can't clash, as letter_key knows upper-case letters alone.
    if (auto key = letter_key(final_byte, *modifiers)) return key;
    if (final_byte >= 'a' && final_byte <= 'd') {
        Modifiers with_ctrl = *modifiers;
        with_ctrl.ctrl = true;
        return rxvt_arrow(final_byte, with_ctrl);
    }
    if (final_byte == 'M') return enter_key;
    if (final_byte >= 'j' && final_byte <= 'y') {
        const KeypadKey& key = application_keypad[final_byte - 'j'];
        // The modifiers are not used for keypad keys.
        return KeyPress{static_cast<std::uint8_t>(key.character), key.scan, true};
    }
    return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
            case State::ground:
                ground(byte);
                break;
            case State::escape:
                escape(byte);
                break;
            case State::csi:
            case State::ss3:
                sequence(byte);
                break;
            case State::csi_bracket:
                // The Linux console's F1..F5: ESC [ [ A..E.
                state_ = State::ground;
                // The state is already back at ground, so a byte other than these or Esc is
                // swallowed and the next one starts afresh.
                if (byte >= 'A' && byte <= 'E') {
                    emit(numbered_function_key(byte - 'A' + 1, Modifiers{}));
                } else if (byte == 0x1B) {
                    state_ = State::escape;
                }
                break;
            case State::utf8:
                utf8(byte);
                break;
            case State::discard:
                // Esc begins a new sequence even inside garbage; otherwise a final byte ends the
                // skipping, and no press comes of it.
                if (byte == 0x1B) {
                    state_ = State::escape;
                } else if (byte >= 0x40 && byte <= 0x7E) {
                    state_ = State::ground;
                }
                break;
        }
    }
}

std::optional<KeyPress> KeyDecoder::next() {
    if (presses_.empty()) return std::nullopt;
    const KeyPress press = presses_.front();
    presses_.pop_front();
    return press;
}

// For when no more bytes of a started sequence are to be expected. Whatever is half done is then
// settled or dropped, and the decoder is at ground again.
void KeyDecoder::finish_partial() {
    if (state_ == State::escape) {
        emit(escape_key);
    } else if ((state_ == State::csi || state_ == State::ss3) && parameters_.empty()) {
        // Esc [ and Esc O with nothing after them are what Alt+[ and Alt+O send. Once a parameter
        // has come, it was a real sequence, and the rest of it is dropped.
        emit(alt_key(state_ == State::csi ? '[' : 'O'));
    }
    state_ = State::ground;
    parameters_.clear();
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == 0x1B) {
        state_ = State::escape;
    } else if (byte < 0x20 || byte == 0x7F) {
        emit(control_key(byte));
    } else if (byte < 0x80) {
        emit(printable_key(byte));
    } else if (encoding_ == InputEncoding::utf8) {
        start_utf8(byte);
    } else if (byte >= 0xA0) {
        emit_character(byte);  // Latin-1 is the first 256 code points
    }                          // 0x80..0x9F are Latin-1's C1 controls: dropped
}

void KeyDecoder::escape(unsigned char byte) {
    if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::csi : State::ss3;
        // Needed because a sequence broken off by Esc or skipped as too long leaves its parameters
        // behind.
        parameters_.clear();
    } else if (byte == 0x1B) {
        // The state stays at escape, so Esc Esc [ A gives the Escape key and then Up.
        emit(escape_key);  // the second Esc may begin a sequence
    } else if (byte >= 0x20 && byte < 0x7F) {
        state_ = State::ground;
        emit(alt_key(byte));
    } else {
        state_ = State::ground;
        emit(escape_key);
        // A control byte or one from 0x7F up has no Alt form here: Esc and 13 give Escape, then
        // Enter. The state is set to ground first, because ground() may itself move on to another.
        ground(byte);
    }
}

void KeyDecoder::sequence(unsigned char byte) {
    if (state_ == State::csi && byte == '[' && parameters_.empty()) {
        // '[' is also in the range of final bytes, so this test must come before that one.
        state_ = State::csi_bracket;
    } else if (state_ == State::csi && byte == '$' && !parameters_.empty()) {
        // '$' lies in the parameter range and would be gathered below if it were not caught first.
        finish_sequence(byte);  // rxvt's Shift forms end in '$'
    } else if (byte >= 0x20 && byte <= 0x3F) {
        parameters_.push_back(static_cast<char>(byte));
        if (parameters_.size() > max_parameter_bytes) state_ = State::discard;
    } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_sequence(byte);
    } else if (byte == 0x1B) {
        state_ = State::escape;  // the broken sequence is dropped
    } else {
        state_ = State::ground;
        // A control byte, 0x7F or a byte above it breaks the sequence off, but still counts as
        // input of its own.
        ground(byte);
    }
}

void KeyDecoder::finish_sequence(unsigned char final_byte) {
    // Read before the state is reset, as it tells which table the final byte belongs to.
    const bool csi = state_ == State::csi;
    state_ = State::ground;
    const std::optional<std::vector<int>> numbers = numbers_of(parameters_);
    parameters_.clear();
    if (!numbers) return;
    emit(csi ? csi_key(*numbers, final_byte) : ss3_key(*numbers, final_byte));
}

void KeyDecoder::start_utf8(unsigned char byte) {
    // Lead bytes 0xC0 and 0xC1 could begin only overlong forms, and those above 0xF4 only values
    // past 0x10FFFF, so neither is accepted.
    if (byte >= 0xC2 && byte <= 0xDF) {
        continuation_bytes_ = 1;
        code_point_ = byte & 0x1F;
        // The smallest value that needs this many bytes; utf8() refuses anything lower as
        // overlong.
        minimum_code_point_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuation_bytes_ = 2;
        code_point_ = byte & 0x0F;
        minimum_code_point_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuation_bytes_ = 3;
        code_point_ = byte & 0x07;
        minimum_code_point_ = 0x10000;
    } else {
        return;  // not a lead byte: dropped
    }
    state_ = State::utf8;
}

void KeyDecoder::utf8(unsigned char byte) {
    if ((byte & 0xC0) != 0x80) {
        state_ = State::ground;  // the broken character is dropped
        // The byte that broke the character off may be a key or a lead byte itself, so it is
        // handled afresh.
        ground(byte);
        return;
    }
    // Each continuation byte adds six bits: 0xC3 leaves 3, and 0xA9 makes it 0xE9.
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--continuation_bytes_ > 0) return;
    state_ = State::ground;
    // Also refuses the surrogates 0xD800 to 0xDFFF, which are not characters. E0 80 80 comes to 0,
    // below its minimum of 0x800, and is dropped.
    const bool valid = code_point_ >= minimum_code_point_ && code_point_ <= 0x10FFFF &&
                       (code_point_ < 0xD800 || code_point_ > 0xDFFF);
    if (valid) emit_character(code_point_);
}

void KeyDecoder::emit_character(char32_t code_point) {
    // A character that code page 437 lacks gives no press.
    if (const std::optional<std::uint8_t> character = cp437_character(code_point))
        emit(character_key(*character));
}

// Takes none as well, so the lookups can hand over their failures and an unknown sequence vanishes
// quietly.
void KeyDecoder::emit(std::optional<KeyPress> press) {
    if (press) presses_.push_back(*press);
}

}  // namespace tarno::machine
