/*
 * Places the characters of an entry that starts at the cursor and may run over several screen
 * rows. rows_ holds the screen row of each line of the entry, and put adds rows as the text grows,
 * scrolling when it reaches the last scroll row. The cursor methods only look rows up, so
 * place_after needs its last character to have been put already.
 */
#include "console/entry_layout.h"

namespace tarno::console {

EntryLayout::EntryLayout(Screen& screen)
    : screen_(screen), origin_column_(screen.column()), rows_{screen.row()} {}

void EntryLayout::add_row() {
    const int last = rows_.back();
    if (last < last_scroll_row) {
        rows_.push_back(last + 1);
        return;
    }
    // A line end on the last scroll row moves rows 1..24 up by the print rules.
    screen_.place_cursor(last_scroll_row, 1);
    screen_.line_end();
    // The scroll moved the entry's earlier lines too: rows 23 and 24 become 22 and 23, and the new
    // line takes 24.
    for (int& row : rows_) {
        if (row <= last_scroll_row) --row;
    }
    rows_.push_back(last_scroll_row);
}

void EntryLayout::put(int index, std::uint8_t character) {
    const std::size_t row = static_cast<std::size_t>(offset(index) / machine::screen_columns);
    while (row >= rows_.size()) add_row();
    screen_.place_cursor(rows_[row], offset(index) % machine::screen_columns + 1);
    const char text[1] = {static_cast<char>(character)};
    screen_.put_characters({text, 1});
}

void EntryLayout::place_cursor(int index) {
    const std::size_t row = static_cast<std::size_t>(offset(index) / machine::screen_columns);
    if (row < rows_.size()) {
        screen_.place_cursor(rows_[row], offset(index) % machine::screen_columns + 1);
    } else {
        screen_.place_cursor(rows_.back(), pending_column);
    }
}

void EntryLayout::place_after(int length) {
    if (length == 0) {
        screen_.place_cursor(rows_.front(), origin_column_);
        return;
    }
    const int last = offset(length - 1);
    // One column past the last character, on the same row: with 80 columns, offset 79 gives column
    // 81 and not the start of the next row.
    screen_.place_cursor(rows_[static_cast<std::size_t>(last / machine::screen_columns)],
                         last % machine::screen_columns + 2);
}

}  // namespace tarno::console
