#include "machine/terminal/cursor_moves.h"

#include <utility>

#include "machine/devices/screen_image.h"

namespace tarno::machine {

CursorMoves::CursorMoves(const TerminalDescription& terminal)
    : to_cell_(terminal.move_cursor),
      to_column_(terminal.move_to_column),
      right_(terminal.move_right),
      cells_(screen_rows * screen_columns),
      columns_(screen_columns),
      rights_(screen_columns) {}

std::string_view CursorMoves::cached(Place& place, const std::string& capability, int first,
                                     int second) {
    if (place == 0) {
        std::string move = with_parameters(capability, first, second);
        // All the moves together stay far below the 16 MB an offset can reach;
        // a move too long for its length byte is filled in each time.
        if (move.size() > 0xFF) return unkept_ = std::move(move);
        place = static_cast<Place>(filled_.size() << 8 | move.size());
        filled_ += move;
    }
    return std::string_view(filled_).substr(place >> 8, place & 0xFF);
}

std::string_view CursorMoves::uncached(const std::string& capability, int first, int second) {
    return unkept_ = with_parameters(capability, first, second);
}

std::string_view CursorMoves::to(int row, int column) {
    // Only the screen's cells are kept; a larger terminal's notice goes beyond.
    if (row < 1 || row > screen_rows || column < 1 || column > screen_columns)
        return uncached(to_cell_, row - 1, column - 1);
    return cached(cells_[static_cast<std::size_t>((row - 1) * screen_columns + column - 1)],
                  to_cell_, row - 1, column - 1);
}

std::string_view CursorMoves::to_column(int column) {
    if (column < 1 || column > screen_columns) return uncached(to_column_, column - 1);
    return cached(columns_[static_cast<std::size_t>(column - 1)], to_column_, column - 1);
}

std::string_view CursorMoves::right(int columns) {
    if (columns < 1 || columns > screen_columns) return uncached(right_, columns);
    return cached(rights_[static_cast<std::size_t>(columns - 1)], right_, columns);
}

}  // namespace tarno::machine
