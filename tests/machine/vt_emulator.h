#pragma once
// A small emulator of the VT100/xterm sequences the screen's frames use, to
// read back what a terminal would show after a stream of bytes: cursor moves,
// erases, repeats, SGR attributes and colours, the line-drawing set, automatic margins.

#include <array>
#include <cstdint>
#include <string_view>

namespace tarno::testing {

struct EmulatedCell {
    char32_t glyph = U' ';
    bool line_drawing = false;  // the glyph is a letter of the line-drawing set
    int foreground = -1;        // -1: the terminal's default
    int background = -1;
    bool bold = false, blink = false, underline = false, reverse = false;
    friend bool operator==(const EmulatedCell&, const EmulatedCell&) = default;
};

class VtEmulator {
public:
    static constexpr int rows = 25, columns = 80;

    // `pending_wrap`: writing the last column waits for the next character to
    // wrap (xenl); without it the cursor wraps at once, and at the bottom right
    // the screen scrolls.
    explicit VtEmulator(bool pending_wrap = true) : pending_wrap_(pending_wrap) {}

    void feed(std::string_view bytes);

    const EmulatedCell& at(int row, int column) const {
        return cells_[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
    int cursor_row() const { return row_ + 1; }
    int cursor_column() const { return column_ + 1; }
    bool cursor_visible() const { return cursor_visible_; }
    // Whether the screen ever scrolled (a frame must never make it).
    bool scrolled() const { return scrolled_; }
    // Bytes that were neither text nor a known sequence.
    int unknown_sequences() const { return unknown_; }

private:
    void put(char32_t glyph);
    void control_sequence(std::string_view parameters, char final_byte);
    void select_graphic_rendition(std::string_view parameters);
    void line_feed();

    std::array<EmulatedCell, rows * columns> cells_{};
    EmulatedCell pen_;
    int row_ = 0, column_ = 0;
    bool wrap_next_ = false;
    bool pending_wrap_;
    bool automargin_ = true;
    bool cursor_visible_ = true;
    bool g0_line_drawing_ = false, g1_line_drawing_ = false, shifted_ = false;
    bool scrolled_ = false;
    int unknown_ = 0;
    char32_t last_glyph_ = U' ';  // what REP repeats
    // Parser state of an unfinished sequence or UTF-8 character.
    std::string_view pending_;
    char32_t utf8_value_ = 0;
    int utf8_left_ = 0;
};

}  // namespace tarno::testing
