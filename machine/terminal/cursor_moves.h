#pragma once
// The terminal's cursor moves with their parameters filled in, each worked out
// once: filling in a terminfo string costs more than drawing a cell.

#include <string>
#include <vector>

#include "machine/terminal/terminfo.h"

namespace tarno::machine {

class CursorMoves {
public:
    explicit CursorMoves(const TerminalDescription& terminal);

    // To the cell, 1-based (cup).
    const std::string& to(int row, int column);
    // To the column on the cursor's row (hpa); empty where the terminal has none.
    const std::string& to_column(int column);
    // That many columns to the right (cuf); empty where the terminal has none.
    const std::string& right(int columns);

private:
    // The filled-in capability from the cache, filled on first use.
    static const std::string& cached(std::vector<std::string>& cache, std::size_t index,
                                     const std::string& capability, int first, int second = 0);

    std::string to_cell_, to_column_, right_;  // the capabilities
    std::vector<std::string> cells_, columns_, rights_;
};

}  // namespace tarno::machine
