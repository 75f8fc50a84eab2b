/*
 * Keeps a text screen in memory as cells with a cursor and colours, and writes to it in two ways.
 * print_item and put_characters write cells in the current colours and scroll only the rows down
 * to last_scroll_row; console_write keeps the colours already in the cells and scrolls the whole
 * screen. After the last column is filled, put_characters leaves column_ at pending_column, and
 * the row ends only when more text comes. Callers read the result through image, which updates the
 * cursor.
 */
#include "console/screen.h"

#include <algorithm>

namespace tarno::console {

using machine::screen_columns;
using machine::screen_rows;

Screen::Screen(machine::Display& display) : display_(display) {
    image_.cells.fill(machine::Cell{' ', current_attribute()});
}

std::uint8_t Screen::current_attribute() const {
    // A foreground of 16 or more keeps its low four bits and sets the flag: 20 gives colour 4 with
    // the flag.
    return machine::make_attribute(foreground_ & 0x0F, background_ & 0x07, foreground_ >= 16);
}

void Screen::place_cursor(int row, int column) {
    row_ = row;
    column_ = column;
}

void Screen::set_colours(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
}

void Screen::clear() {
    image_.cells.fill(machine::Cell{' ', current_attribute()});
    row_ = 1;
    column_ = 1;
}

void Screen::print_item(std::string_view text) {
    const int left = column_ == pending_column ? 0 : screen_columns - column_ + 1;
    // In an 80-column row, column 71 leaves 10 cells, so 11 characters start a new row. At column
    // 1 a new row would give no more room.
    if (static_cast<int>(text.size()) > left && column_ != 1) line_end();
    put_characters(text);
}

namespace {

// The bytes that put_character acts on rather than shows.
constexpr std::uint32_t control_bytes = 1u << 7 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 |
                                        1u << 13 | 1u << 28 | 1u << 29 | 1u << 30 | 1u << 31;

constexpr bool is_control(unsigned char c) {
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    return c < 32 && (control_bytes >> c & 1u) != 0;
}

}  // namespace

void Screen::put_characters(std::string_view text) {
    // Runs of shown characters go into their row in one pass, up to its end.
    const auto* next = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* const end = next + text.size();
    while (next != end) {
        if (is_control(*next)) {
            put_character(*next++);
            continue;
        }
        if (column_ == pending_column) line_end();
        const std::uint8_t attribute = current_attribute();
        machine::Cell* const cells = &image_.at(row_, column_);
        // The run ends with the row, so the cells written never spill into the next one; a full
        // run leaves column_ at pending_column.
        const std::ptrdiff_t room = std::min<std::ptrdiff_t>(pending_column - column_, end - next);
        std::ptrdiff_t count = 0;
        while (count < room && !is_control(next[count])) {
            cells[count] = machine::Cell{next[count], attribute};
            ++count;
        }
        next += count;
        column_ += static_cast<int>(count);
    }
}

void Screen::put_character(std::uint8_t character) {
    switch (character) {
        case 7:
            display_.bell();
            return;
        case 9:
            // At least one space is written, then more up to the next of columns 1, 9, 17 and so
            // on: from column 3, six spaces. The tab ends with the row.
            do {
                put_printable(' ');
            } while ((column_ - 1) % 8 != 0 && column_ != pending_column);
            return;
        case 10:
        case 13:
            line_end();
            return;
        case 11:
            row_ = 1;
            column_ = 1;
            return;
        case 12:
            clear();
            return;
        case 28:
            column_ = std::min(column_ + 1, screen_columns);
            return;
        case 29:
            column_ = std::max(std::min(column_, screen_columns) - 1, 1);
            return;
        case 30:
            row_ = std::max(row_ - 1, 1);
            return;
        case 31:
            row_ = std::min(row_ + 1, screen_rows);
            return;
        default:
            put_printable(character);
    }
}

void Screen::put_printable(std::uint8_t character) {
    if (column_ == pending_column) line_end();
    image_.at(row_, column_) = machine::Cell{character, current_attribute()};
    ++column_;
}

void Screen::line_end() {
    column_ = 1;
    if (row_ < last_scroll_row) {
        ++row_;
        return;
    }
    // The rows below last_scroll_row stay as they are, and a cursor that stood there comes back up
    // to it.
    scroll_up(last_scroll_row, current_attribute());
    row_ = last_scroll_row;
}

void Screen::scroll_up(int last_row, std::uint8_t fill_attribute) {
    auto first = image_.cells.begin();
    std::copy(first + screen_columns, first + last_row * screen_columns, first);
    std::fill(first + (last_row - 1) * screen_columns, first + last_row * screen_columns,
              machine::Cell{' ', fill_attribute});
}

void Screen::tab_to(int column) {
    // Columns past the width wrap round: with 80 columns, 81 becomes 1; 0 and below also become 1.
    const int target = (std::max(column, 1) - 1) % screen_columns + 1;
    if (column_ > target) line_end();
    while (column_ < target) put_printable(' ');
}

void Screen::console_write(std::string_view bytes) {
    auto next_row = [this] {
        if (row_ < screen_rows) {
            ++row_;
            return;
        }
        // The new row takes the attribute under the cursor, read before the rows move.
        scroll_up(screen_rows, image_.at(row_, std::min(column_, screen_columns)).attribute);
    };
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
            case 7:
                display_.bell();
                break;
            case 8:
                column_ = std::max(std::min(column_, screen_columns) - 1, 1);
                break;
            case 10:
                next_row();
                break;
            case 13:
                column_ = 1;
                break;
            default:
                if (column_ == pending_column) {
                    column_ = 1;
                    next_row();
                }
                image_.at(row_, column_).character = c;
                // Here the row wraps at once, without waiting for another character.
                if (++column_ > screen_columns) {
                    column_ = 1;
                    next_row();
                }
        }
    }
}

const machine::ScreenImage& Screen::image() {
    image_.cursor.row = row_;
    // column_ itself stays pending, so that the next shown character still starts a new row.
    image_.cursor.column = std::min(column_, screen_columns);
    return image_;
}

}  // namespace tarno::console
