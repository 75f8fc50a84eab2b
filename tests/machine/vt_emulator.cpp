/*
 * Plays a stream of terminal output onto a grid of cells, so that tests can compare what a screen
 * would show. Bytes go in through feed, which assembles UTF-8 characters, handles controls and
 * hands each escape sequence to its decoder. Glyphs are written with a copy of the current pen,
 * which colour sequences change and erasing partly uses. The cursor is kept from 0, while
 * sequences count from 1. Input that is not understood is counted and otherwise passed over.
 */
#include "machine/vt_emulator.h"

#include <charconv>
#include <string>
#include <vector>

#include "support/sgr.h"

namespace tarno::testing {

namespace {

// An empty field becomes -1 and keeps its place: "5;;7" gives 5, -1, 7. Empty text still gives one
// -1, which is why callers may read numbers[0] without a check.
std::vector<int> numbers_of(std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(';', start);
        if (end == std::string_view::npos) end = parameters.size();
        int value = -1;  // absent
        if (end > start) std::from_chars(parameters.data() + start, parameters.data() + end, value);
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers;
}

// A zero counts as absent, like a missing field: "0;0H" moves to the same place as a bare "H".
int first_or(const std::vector<int>& numbers, std::size_t index, int fallback) {
    return index < numbers.size() && numbers[index] > 0 ? numbers[index] : fallback;
}

}  // namespace

void VtEmulator::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A started character takes the following bytes, six bits each. For E2 95 94 the value
        // goes from 0x2 to 0x95 to 0x2554, and only then is it put. The state lives in members, so
        // a character may be split between two calls.
        if (utf8_left_ > 0) {
            utf8_value_ = (utf8_value_ << 6) | (byte & 0x3F);
            if (--utf8_left_ == 0) put(utf8_value_);
            continue;
        }
        if (byte == 0x1B) {
            const std::string_view rest = bytes.substr(i + 1);
            if (rest.starts_with('[')) {
                std::size_t end = 1;
                while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
                control_sequence(rest.substr(1, end - 1), rest[end]);
                // Leaves i on the final byte, and the loop steps past it. In ESC [5;10H the final
                // H is at end 5, so i moves on by 6.
                i += 1 + end;
            } else if (rest.starts_with('(') || rest.starts_with(')')) {
                const bool line = rest[1] == '0';
                (rest[0] == '(' ? g0_line_drawing_ : g1_line_drawing_) = line;
                i += 2;
            } else if (rest.starts_with('=') || rest.starts_with('>')) {
                i += 1;  // keypad modes
            } else {
                ++unknown_;
            }
            continue;
        }
        switch (byte) {
            case '\r':
                column_ = 0;
                wrap_next_ = false;
                break;
            case '\n':
                line_feed();
                break;
            case 0x07:
                break;
            case 0x0E:
                shifted_ = true;
                break;
            case 0x0F:
                shifted_ = false;
                break;
            default:
                if (byte >= 0xF0) {
                    utf8_value_ = byte & 0x07, utf8_left_ = 3;
                } else if (byte >= 0xE0) {
                    utf8_value_ = byte & 0x0F, utf8_left_ = 2;
                } else if (byte >= 0xC0) {
                    utf8_value_ = byte & 0x1F, utf8_left_ = 1;
                } else if (byte >= 0x20) {
                    put(byte);
                } else {
                    ++unknown_;
                }
        }
    }
}

// The column stays as it is; a carriage return is what resets it. On the last row the cursor stays
// too: the rows move up by one and a default blank row comes in below.
void VtEmulator::line_feed() {
    wrap_next_ = false;
    if (row_ < rows - 1) {
        ++row_;
        return;
    }
    scrolled_ = true;
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), EmulatedCell{});
}

void VtEmulator::put(char32_t glyph) {
    // The wrap put off at the last column happens only now, when another glyph really comes. A
    // carriage return or cursor move in between has cleared the flag, so a full bottom row need
    // not scroll.
    if (wrap_next_) {
        column_ = 0;
        line_feed();
    }
    last_glyph_ = glyph;
    EmulatedCell cell = pen_;
    cell.glyph = glyph;
    cell.line_drawing =
        (shifted_ ? g1_line_drawing_ : g0_line_drawing_) && glyph >= 0x5F && glyph <= 0x7E;
    cells_[static_cast<std::size_t>(row_ * columns + column_)] = cell;
    // With automatic margins off, the cursor stays on the last column and the next glyph
    // overwrites this one.
    if (column_ < columns - 1) {
        ++column_;
    } else if (automargin_) {
        if (pending_wrap_) {
            wrap_next_ = true;
        } else {
            column_ = 0;
            line_feed();
        }
    }
}

void VtEmulator::control_sequence(std::string_view parameters, char final_byte) {
    const bool private_mode = parameters.starts_with('?');
    if (private_mode) parameters.remove_prefix(1);
    // The space comes before the final byte and so ends up in the parameters.
    if (parameters.ends_with(' ') && final_byte == 'q') return;  // cursor shape
    const std::vector<int> numbers = numbers_of(parameters);
    switch (final_byte) {
        case 'H':
            // Positions past the edge are clamped: "30;100H" lands on row 24, column 79, counted
            // from 0.
            row_ = std::min(first_or(numbers, 0, 1), rows) - 1;
            column_ = std::min(first_or(numbers, 1, 1), columns) - 1;
            wrap_next_ = false;
            return;
        case 'G':
            column_ = std::min(first_or(numbers, 0, 1), columns) - 1;
            wrap_next_ = false;
            return;
        case 'C':
            column_ = std::min(column_ + first_or(numbers, 0, 1), columns - 1);
            wrap_next_ = false;
            return;
        case 'b':  // the last glyph again, that many times
            // Going through put, the repeats take the current pen and wrap like typed text.
            for (int n = first_or(numbers, 0, 1); n > 0; --n) put(last_glyph_);
            return;
        case 'X':  // erase that many cells from the cursor, which stays
            // The erasure ends with the row: 10 cells from column 75 clear only 75 to 79.
            for (int c = column_; c < std::min(columns, column_ + first_or(numbers, 0, 1)); ++c) {
                EmulatedCell blank;
                blank.background = pen_.background;  // back colour erase
                cells_[static_cast<std::size_t>(row_ * columns + c)] = blank;
            }
            return;
        case 'K':
            for (int c = column_; c < columns; ++c) {
                EmulatedCell blank;
                blank.background = pen_.background;  // back colour erase
                cells_[static_cast<std::size_t>(row_ * columns + c)] = blank;
            }
            return;
        case 'J':  // 0: from the cursor on, 2: all
            std::fill(cells_.begin() + (numbers[0] == 2 ? 0 : row_ * columns + column_),
                      cells_.end(), EmulatedCell{});
            return;
        case 'm':
            select_graphic_rendition(parameters);
            return;
        case 'h':
        case 'l':
            // Other modes are accepted without effect and do not count as unknown.
            if (private_mode && numbers[0] == 25) cursor_visible_ = final_byte == 'h';
            if (private_mode && numbers[0] == 7) automargin_ = final_byte == 'h';
            return;
        case 't':  // window operations
        case 'c':  // the Linux console's cursor size
            return;
        default:
            ++unknown_;
    }
}

void VtEmulator::select_graphic_rendition(std::string_view parameters) {
    if (!apply_sgr(parameters, pen_)) ++unknown_;
}

}  // namespace tarno::testing
