#pragma once
// The text screen model and its print rules: fit rule, pending column, control
// bytes, line ends that scroll rows 1..24 only, tabulation; and the plain DOS
// console output that commands and the fatal error report use.

#include <cstdint>
#include <string_view>

#include "machine/devices/display.h"
#include "machine/devices/screen_image.h"

namespace tarno::console {

inline constexpr int pending_column = 81;
// Line ends scroll rows 1..24; the bottom row 25 never scrolls.
inline constexpr int last_scroll_row = 24;
inline constexpr int bottom_row = 25;

class Screen {
public:
    explicit Screen(machine::Display& display);

    // Callers check the ranges (positions 1..25 / 1..80, colours 0..31 / 0..15).
    void place_cursor(int row, int column);
    void set_colours(int foreground, int background);
    void set_border(int colour) { image_.border = colour; }
    void clear();

    // A text item: the fit rule, then its characters.
    void print_item(std::string_view text);
    // Characters without the fit rule.
    void put_characters(std::string_view text);
    void line_end();
    void tab_to(int column);

    // DOS console output: characters keep the colours of the cells they land on,
    // a line wraps after column 80, and the whole screen scrolls at the bottom.
    void console_write(std::string_view bytes);

    void set_cursor_shape(machine::CursorShape shape) { image_.cursor.shape = shape; }

    // Where the next character goes and in which colours, to be put back as
    // it was (the pending column included).
    struct Pen {
        int row, column, foreground, background;
    };
    Pen pen() const { return {row_, column_, foreground_, background_}; }
    void restore(const Pen& pen) {
        row_ = pen.row;
        column_ = pen.column;
        foreground_ = pen.foreground;
        background_ = pen.background;
    }

    int row() const { return row_; }
    int column() const { return column_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // The image with the cursor where the device should show it.
    const machine::ScreenImage& image();
    const machine::ScreenImage& cells() const { return image_; }

private:
    void put_character(std::uint8_t character);
    void put_printable(std::uint8_t character);
    void scroll_up(int last_row, std::uint8_t fill_attribute);
    std::uint8_t current_attribute() const;

    machine::Display& display_;
    machine::ScreenImage image_{};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
    int background_ = 0;
};

}  // namespace tarno::console
