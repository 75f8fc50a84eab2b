#pragma once
// The bytes that take a terminal from what it shows to a new screen image: only
// the cells that changed (a blank shows only its background, so one whose
// foreground or blink changed has not); the cursor moved only where a run of
// changes breaks, by the shortest move, or the cells between rewritten where
// that is shorter; attributes set only where they change, in one sequence; a
// single-byte glyph written many times over repeated (rep); a row's tail of blanks erased
// at once, in the background set where the terminal erases so (bce). It keeps
// what the terminal shows, where its cursor stands and which attributes are
// set, so each frame is one string, written at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/devices/screen_image.h"
#include "machine/terminal/cursor_moves.h"
#include "machine/terminal/terminal_form.h"
#include "machine/terminal/terminfo.h"

namespace tarno::machine {

class FrameEncoder {
public:
    FrameEncoder(TerminalDescription terminal, TerminalForm form);

    // The bytes for the image, its cursor included. After forget(), the screen
    // is cleared and drawn whole.
    std::string frame(const ScreenImage& image);
    // Plain lines from the top row given (1-based) on a cleared screen, with the
    // cursor hidden; what the screen shows is then forgotten.
    std::string plain_lines(const std::vector<std::string>& lines, int top_row);
    // What the terminal shows is not known any more (a resize, a suspend).
    void forget();

    const TerminalDescription& terminal() const { return terminal_; }
    // Whether a frame has set the cursor's shape, which the end then resets.
    bool cursor_shape_set() const { return cursor_shape_set_; }
    // The attribute whose rendition the last frame left set, the first of
    // those that have it; none while it is not known.
    std::optional<std::uint8_t> pen_attribute() const;

private:
    // The terminal's rendition: colours (-1 the terminal's default), the
    // attributes, and whether the line-drawing set is on.
    struct Pen {
        int foreground = -1;
        int background = -1;
        bool bold = false;
        bool blink = false;
        bool underline = false;
        bool reverse = false;
        bool line_drawing = false;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    // What the encoder knows of the terminal; a column of 0 is not known.
    struct State {
        Pen pen;
        bool pen_known = false;
        int row = 0;
        int column = 0;
    };

    // The bytes that show a code page 437 byte, in the character set of the pen.
    struct Glyph {
        std::string bytes;
        bool line_drawing = false;
    };

    Pen pen_of_attribute(std::uint8_t attribute) const;
    Pen pen_of(const Cell& cell) const;
    // Whether writing the cell in the pen shows it: its own pen, or for a blank
    // any pen with the same background.
    bool draws(const Pen& pen, const Cell& cell) const;
    // The pen to write the cell (as given) in: the one set where it draws it.
    Pen pen_for(const Cell& cell) const;
    // The cell as it looks: a blank gets one attribute per background.
    Cell look_of(const Cell& cell) const;
    // Brings the row's look up to date from the image.
    void take_row(const ScreenImage& image, int row);
    void append_pen(std::string& out, const Pen& pen);
    // Adds the sequences, with each run of ESC [ ... m sequences merged into one.
    void append_merged(std::string& out, const std::string& sequences) const;
    void append_reset(std::string& out);
    // Writes the changed cells from the column on that share its pen, with the
    // cursor there; says the last column written.
    int append_run(std::string& out, const ScreenImage& image, int row, int column, bool whole,
                   int blank_tail);
    // Moves the cursor to the cell, by the shortest way known; `image` gives the
    // cells that may be rewritten on the way.
    void move_to(std::string& out, const ScreenImage& image, int row, int column);
    // Rewrites the cells up to the column where that is shorter than a move of
    // that size; false when it is not.
    bool bridge_to(std::string& out, const ScreenImage& image, int row, int column,
                   std::size_t move_size);
    void append_cursor(std::string& out, const ScreenImage& image);
    // Whether erasing to the row's end is shorter than writing its changed blanks.
    bool erase_is_shorter(const Cell* image_row, const Cell* shown_row, int column) const;
    void clear(std::string& out);
    // Whether writing this cell could scroll the screen.
    bool scrolls_at(int row, int column) const;
    // The terminal's character for a letter of the line-drawing set, or 0.
    char line_drawing_character(char letter) const;

    TerminalDescription terminal_;
    TerminalForm form_;
    CursorMoves moves_;
    std::array<Glyph, 256> glyphs_;
    std::array<Pen, 256> pens_;  // by attribute, without the character set
    // By attribute: the attribute that stands for all whose blanks look the same;
    // by character: whether it is a blank.
    std::array<std::uint8_t, 256> blank_attributes_;
    std::array<bool, 256> blanks_;
    // After a glyph, what repeats it that many times more (rep); empty: none.
    std::array<std::string, screen_columns> repeats_;
    std::array<std::string, 16> foregrounds_;  // setaf, by terminal colour
    std::array<std::string, 16> backgrounds_;  // setab
    State state_;
    std::optional<ScreenImage> shown_;  // as it looks; none: not known
    ScreenImage image_;                 // the last image, as given
    ScreenImage look_;                  // and as it looks
    CursorShape cursor_shown_ = CursorShape::hidden;
    bool cursor_known_ = false;  // whether the cursor's visibility is known
    bool cursor_shape_set_ = false;
};

// DECSCUSR shapes: steady underline for overwrite (the PC's thin cursor),
// steady block for insert.
int cursor_shape_number(CursorShape shape);

}  // namespace tarno::machine
