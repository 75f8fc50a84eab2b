#pragma once
// The terminal's cursor moves with their parameters filled in, each worked out
// once: filling in a terminfo string costs more than drawing a cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/terminal/terminfo.h"

namespace tarno::machine {

class CursorMoves {
public:
    explicit CursorMoves(const TerminalDescription& terminal);

    // Each move is valid until the next call. Moves within the 80x25 screen are
    // kept; any other is filled in each time.
    // To the cell, 1-based (cup).
    std::string_view to(int row, int column);
    // To the column on the cursor's row (hpa); empty where the terminal has none.
    std::string_view to_column(int column);
    // That many columns to the right (cuf); empty where the terminal has none.
    std::string_view right(int columns);

private:
    // Where a filled-in move lies in `filled_`: its offset and, in the low
    // byte, its length; 0 while not filled in.
    using Place = std::uint32_t;
    std::string_view cached(Place& place, const std::string& capability, int first, int second = 0);
    // Filled in each time: a move to where no screen cell lies.
    std::string_view uncached(const std::string& capability, int first, int second = 0);

    std::string to_cell_, to_column_, right_;  // the capabilities
    // The moves filled in so far, one after another: a few kilobytes where a
    // string per cell would take sixty-four.
    std::string filled_;
    std::string unkept_;
    std::vector<Place> cells_, columns_, rights_;
};

}  // namespace tarno::machine
