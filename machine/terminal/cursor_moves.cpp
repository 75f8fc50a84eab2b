#include "machine/terminal/cursor_moves.h"

#include "machine/screen_image.h"

namespace tarno::machine {

CursorMoves::CursorMoves(const TerminalDescription& terminal)
    : to_cell_(terminal.move_cursor),
      to_column_(terminal.move_to_column),
      right_(terminal.move_right),
      cells_(screen_rows * screen_columns),
      columns_(screen_columns),
      rights_(screen_columns) {}

const std::string& CursorMoves::cached(std::vector<std::string>& cache, std::size_t index,
                                       const std::string& capability, int first, int second) {
    std::string& filled = cache[index];
    if (filled.empty()) filled = with_parameters(capability, first, second);
    return filled;
}

const std::string& CursorMoves::to(int row, int column) {
    return cached(cells_, static_cast<std::size_t>((row - 1) * screen_columns + column - 1),
                  to_cell_, row - 1, column - 1);
}

const std::string& CursorMoves::to_column(int column) {
    return cached(columns_, static_cast<std::size_t>(column - 1), to_column_, column - 1);
}

const std::string& CursorMoves::right(int columns) {
    return cached(rights_, static_cast<std::size_t>(columns - 1), right_, columns);
}

}  // namespace tarno::machine
