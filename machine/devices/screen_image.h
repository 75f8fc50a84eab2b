#pragma once
// The picture a display device shows: 80x25 cells of a code page 437 byte and a
// colour attribute, plus the cursor.

#include <array>
#include <cstdint>

namespace tarno::machine {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

// Attribute byte as on a PC colour text screen: bits 0-3 foreground, bits 4-6
// background, bit 7 blink.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr std::uint8_t make_attribute(int foreground, int background, bool blink) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                     (blink ? 0x80 : 0));
}
constexpr int foreground_of(std::uint8_t attribute) {
    return attribute & 0x0F;
}
constexpr int background_of(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}
constexpr bool blinks(std::uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

// The line editor shows the cursor thin in overwrite mode, thick in insert mode.
enum class CursorShape { hidden, overwrite, insert };

struct CursorState {
    int row = 1;     // 1..25
    int column = 1;  // 1..80 (the pending column 81 is shown at 80)
    CursorShape shape = CursorShape::hidden;
    friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct ScreenImage {
    std::array<Cell, screen_rows * screen_columns> cells{};
    CursorState cursor{};
    int border = 0;

    Cell& at(int row, int column) { return cells[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells[index(row, column)]; }

private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
    }
};

}  // namespace tarno::machine
