#pragma once
// A colour map for screen_is drawn as what stands out: the ground letter every
// cell starts with, bands of whole rows in another letter, and the cells that
// differ, given as letters laid from a row and column (both from 1):
//   ColourMap('c').rows(21, 25, 'w').at(10, 13, "yyyyyyyy").at(10, 76, 'B')

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "machine/devices/screen_image.h"
#include "support/screen_picture.h"

namespace tarno::testing {

class ColourMap {
public:
    explicit ColourMap(char ground) { lines_.fill(std::string(machine::screen_columns, ground)); }

    // Rows first to last, all of `letter`.
    ColourMap& rows(int first, int last, char letter) {
        for (int row = first; row <= last; ++row)
            line(row) = std::string(machine::screen_columns, letter);
        return *this;
    }

    // `letters` in row `row` from column `column` on.
    ColourMap& at(int row, int column, std::string_view letters) {
        if (column < 1 || column - 1 + static_cast<int>(letters.size()) > machine::screen_columns)
            throw std::out_of_range("colour map: cells past the row's end");
        line(row).replace(static_cast<std::size_t>(column - 1), letters.size(), letters);
        return *this;
    }

    // `count` cells of `letter` in row `row` from column `column` on.
    ColourMap& at(int row, int column, int count, char letter) {
        return at(row, column, std::string(static_cast<std::size_t>(count), letter));
    }

    operator ScreenLines() const { return lines_; }

private:
    std::string& line(int row) {
        if (row < 1 || row > machine::screen_rows)
            throw std::out_of_range("colour map: no such row");
        return lines_[static_cast<std::size_t>(row - 1)];
    }

    ScreenLines lines_;
};

}  // namespace tarno::testing
