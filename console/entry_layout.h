#pragma once
// Where the cells of a line entry lie on the screen. The entry starts at the
// cursor the prompt left and runs on over the following rows as printed text
// does: a row below row 24 is made by scrolling rows 1..24 up.

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace tarno::console {

class EntryLayout {
public:
    // The entry starts at the screen cursor (which may be the pending column).
    explicit EntryLayout(Screen& screen);

    // Writes the character of entry position `index`, making its row if needed.
    void put(int index, std::uint8_t character);
    // Puts the screen cursor on the cell of `index`; a cell whose row is not
    // made yet is shown as the pending column of the last row.
    void place_cursor(int index);
    // Puts the screen cursor just after an entry of `length` characters, where
    // printing it would have left the cursor.
    void place_after(int length);

private:
    int offset(int index) const { return origin_column_ - 1 + index; }
    void add_row();

    Screen& screen_;
    int origin_column_;      // 1..81
    std::vector<int> rows_;  // the screen row of each row of the entry
};

}  // namespace tarno::console
