#pragma once
// The display side of the terminal: draws screen images with ncursesw, cell by
// cell where they changed, in the DOS colours and with code page 437 glyphs as
// far as the terminal can show them (see terminal_form.h). A terminal smaller
// than 80x25 shows a notice instead, until it is enlarged.

#include <optional>
#include <string>

#include "machine/screen_image.h"
#include "machine/terminal/terminal_form.h"

struct screen;  // ncurses' SCREEN

namespace tarno::machine {

class TerminalScreen {
public:
    // Starts ncurses on standard input and output, in raw mode without echo,
    // with the keypad in application mode (so it is told apart where the
    // terminal can). Throws std::runtime_error when the terminal type is
    // unknown or cannot place the cursor.
    explicit TerminalScreen(const TerminalChoices& choices);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void show(const ScreenImage& image);
    // The terminal changed its size: everything is drawn again.
    void resized();
    void bell();
    // Ends ncurses with the cursor visible in its normal shape and the keypad
    // in its normal mode, leaving the terminal in the modes it has at this
    // moment. Safe to repeat.
    void end();
    // Smaller than 80x25, by what the terminal itself reports (never by
    // exported LINES or COLUMNS): the notice is shown instead of the screen.
    bool too_small() const;
    // The bytes that give the screen back without curses: leave the alternate
    // screen and keypad mode, show the cursor in its normal shape, reset the
    // colours.
    std::string restore_sequence() const;

    const TerminalForm& form() const { return form_; }
    // The image last asked for, drawn or not.
    const std::optional<ScreenImage>& last_image() const { return latest_; }

private:
    // Takes the size from the terminal and tells curses.
    void read_size();
    void show_notice();
    void draw(const ScreenImage& image);
    void draw_cell(int row, int column, const Cell& cell);
    void show_cursor(const CursorState& cursor);
    // Whether the terminal's line-drawing set has the letter.
    bool has_line_drawing(char letter) const;

    ::screen* screen_ = nullptr;
    TerminalForm form_;
    std::string cursor_shape_start_;  // terminfo Ss: sets the cursor shape (DECSCUSR)
    std::string cursor_shape_reset_;  // terminfo Se
    std::string keypad_normal_;       // terminfo rmkx
    std::string line_drawing_;        // terminfo acsc
    int rows_ = 0;
    int columns_ = 0;
    std::optional<ScreenImage> latest_;
    std::optional<ScreenImage> drawn_;  // what the curses window holds; none after a resize
    bool notice_shown_ = false;
    CursorShape cursor_shown_ = CursorShape::hidden;
    bool shape_changed_ = false;
    bool ended_ = false;
};

}  // namespace tarno::machine
