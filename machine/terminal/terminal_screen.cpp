#include "machine/terminal/terminal_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "machine/terminal/cp437.h"
#include "machine/terminal/line_glyphs.h"
#include "machine/terminal/terminal_device.h"
#include "machine/terminal/terminfo_probe.h"

namespace tarno::machine {

namespace {

bool utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

std::string terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

ColourDepth colour_depth() {
    if (!has_colors() || start_color() == ERR) return ColourDepth::monochrome;
    if (COLORS >= 16 && COLOR_PAIRS >= 128) return ColourDepth::sixteen;
    if (COLORS >= 8 && COLOR_PAIRS >= 64) return ColourDepth::eight;
    return ColourDepth::monochrome;
}

int foreground_count(ColourDepth depth) {
    return depth == ColourDepth::sixteen ? 16 : 8;
}

// Curses fixes pair 0 as white on black, which is the DOS default 7 on 0; the
// numbering puts that combination there, so 8 backgrounds by 8 or 16
// foregrounds fit in 64 or 128 pairs.
int pair_of(int foreground, int background, ColourDepth depth) {
    return background * foreground_count(depth) + (foreground ^ 7);
}

void define_pairs(ColourDepth depth) {
    if (depth == ColourDepth::monochrome) return;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foreground_count(depth); ++foreground) {
            const int pair = pair_of(foreground, background, depth);
            if (pair != 0) {
                init_pair(static_cast<short>(pair), static_cast<short>(terminal_colour(foreground)),
                          static_cast<short>(terminal_colour(background)));
            }
        }
    }
}

std::vector<std::string> wrapped(std::string_view text, int width) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!lines.back().empty() &&
            lines.back().size() + 1 + word.size() > static_cast<std::size_t>(width)) {
            lines.emplace_back();
        }
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
        start = end + 1;
    }
    return lines;
}

// DECSCUSR shapes: steady underline for overwrite (the PC's thin cursor),
// steady block for insert.
int decscusr_shape(CursorShape shape) {
    return shape == CursorShape::insert ? 2 : 4;
}

// Until its screen has once been suspended and resumed, curses flushes its
// output after every cursor move (for programs that use only its low-level
// calls), which splits each frame into many write() calls. A suspend and resume
// before anything is drawn ends that state; it costs a few bytes, once.
void leave_initial_state() {
    endwin();
    doupdate();
}

}  // namespace

TerminalScreen::TerminalScreen(const TerminalChoices& choices) {
    const char* type = std::getenv("TERM");
    const std::string type_name = type ? type : "";
    TerminalTraits traits;
    traits.type = type_name;
    traits.utf8_locale = utf8_locale();
    traits.utf8_terminal = !traits.utf8_locale && type != nullptr && terminal_takes_utf8(type);
    // Curses writes wide characters as the locale encodes them; it fixes its
    // character set from the locale when it starts.
    if (traits.utf8_terminal && !choices.ascii) std::setlocale(LC_CTYPE, "C.UTF-8");
    // The size is the terminal's own, whatever LINES and COLUMNS say.
    use_env(FALSE);
    use_tioctl(TRUE);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        throw std::runtime_error("unknown terminal type \"" + type_name + "\" (see TERM)");
    }
    if (terminfo_string("cup").empty()) {
        endwin();
        delscreen(screen_);
        ended_ = true;
        throw std::runtime_error("the terminal type \"" + type_name +
                                 "\" cannot place the cursor (see TERM)");
    }
    raw();  // Ctrl+C, Ctrl+S and Ctrl+Z arrive as keys
    noecho();
    nonl();  // Enter arrives as CR
    scrollok(stdscr, FALSE);
    typeahead(-1);  // keys are read by the program, never by curses: no polls while drawing
    leave_initial_state();
    curs_set(0);
    // Without colours wanted, curses is not asked to start them at all.
    traits.depth = choices.no_colour ? ColourDepth::monochrome : colour_depth();
    form_ = choose_form(traits, choices);
    define_pairs(form_.depth);
    cursor_shape_start_ = terminfo_string("Ss");
    cursor_shape_reset_ = terminfo_string("Se");
    keypad_normal_ = terminfo_string("rmkx");
    line_drawing_ = terminfo_string("acsc");
    TerminalDevice::write(terminfo_string("smkx"));
    read_size();
}

TerminalScreen::~TerminalScreen() {
    end();
}

void TerminalScreen::show(const ScreenImage& image) {
    if (ended_) return;
    latest_ = image;
    if (too_small()) {
        show_notice();
    } else {
        draw(image);
    }
}

void TerminalScreen::resized() {
    if (ended_) return;
    read_size();
    drawn_.reset();
    notice_shown_ = false;
    if (latest_) {
        const ScreenImage image = *latest_;
        show(image);
    } else if (too_small()) {
        show_notice();
    }
}

void TerminalScreen::bell() {
    if (!ended_) beep();
}

void TerminalScreen::end() {
    if (ended_) return;
    ended_ = true;
    if (shape_changed_) TerminalDevice::write(cursor_shape_reset_);
    TerminalDevice::write(keypad_normal_);
    curs_set(1);
    def_shell_mode();  // what endwin puts back
    endwin();
    delscreen(screen_);
}

void TerminalScreen::read_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
        if (rows_ != LINES || columns_ != COLS) resizeterm(rows_, columns_);
    } else {
        rows_ = LINES;
        columns_ = COLS;
    }
}

std::string TerminalScreen::restore_sequence() const {
    std::string bytes = cursor_shape_reset_;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) bytes += terminfo_string(name);
    return bytes + "\r\n";
}

bool TerminalScreen::too_small() const {
    return rows_ < screen_rows || columns_ < screen_columns;
}

void TerminalScreen::show_notice() {
    if (notice_shown_) return;
    notice_shown_ = true;
    drawn_.reset();
    const std::string text =
        "Tarno needs a terminal of at least 80x25; this one is " + std::to_string(columns_) + "x" +
        std::to_string(rows_) +
        ". Most terminals can be enlarged with their window, or before Tarno starts with: "
        "resize -s 25 80. Keys are ignored until then.";
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    wclear(stdscr);
    const std::vector<std::string> lines = wrapped(text, COLS);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        mvwaddnstr(stdscr, top + static_cast<int>(i), 0, lines[i].c_str(), COLS);
    }
    show_cursor(CursorState{});
}

void TerminalScreen::draw(const ScreenImage& image) {
    const bool whole = !drawn_;
    if (whole) wclear(stdscr);  // the terminal is cleared and drawn afresh
    for (int row = 1; row <= screen_rows; ++row) {
        // Most frames change a row or two: the others are passed over whole.
        if (!whole &&
            std::equal(&image.at(row, 1), &image.at(row, 1) + screen_columns, &drawn_->at(row, 1)))
            continue;
        for (int column = 1; column <= screen_columns; ++column) {
            const Cell& cell = image.at(row, column);
            if (whole || cell != drawn_->at(row, column)) draw_cell(row, column, cell);
        }
    }
    drawn_ = image;
    show_cursor(image.cursor);
}

void TerminalScreen::draw_cell(int row, int column, const Cell& cell) {
    const int foreground = foreground_of(cell.attribute);
    const int background = background_of(cell.attribute);
    attr_t attributes = A_NORMAL;
    if (blinks(cell.attribute))
        attributes |= form_.underline_blink ? A_BLINK | A_UNDERLINE : A_BLINK;
    int pair = 0;
    switch (form_.depth) {
        case ColourDepth::sixteen:
            pair = pair_of(foreground, background, form_.depth);
            break;
        case ColourDepth::eight:
            pair = pair_of(foreground & 7, background, form_.depth);
            if (foreground >= 8) attributes |= A_BOLD;
            break;
        case ColourDepth::monochrome:
            if (foreground >= 8) attributes |= A_BOLD;
            if (background != 0) attributes |= A_REVERSE;
            break;
    }
    const int y = row - 1;
    const int x = column - 1;
    // Adding to the window's last cell would move the cursor past its end, an
    // error without scrolling; inserting there does not move the cursor.
    const bool last_cell = y == LINES - 1 && x == COLS - 1;
    if (form_.glyphs == GlyphSet::line_drawing) {
        const char letter = line_drawing_letter(cell.character);
        // The set's letter, or the look-alike where the terminal lacks it (curses'
        // own stand-in could be Unicode).
        const chtype glyph = letter != 0 && has_line_drawing(letter)
                                 ? NCURSES_ACS(letter)
                                 : static_cast<unsigned char>(ascii_look_alike(cell.character));
        const chtype character = glyph | attributes | static_cast<chtype>(COLOR_PAIR(pair));
        if (last_cell) {
            mvwinsch(stdscr, y, x, character);
        } else {
            mvwaddch(stdscr, y, x, character);
        }
        return;
    }
    const wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyph(cell.character)), L'\0'};
    cchar_t character{};
    setcchar(&character, glyph, attributes, static_cast<short>(pair), nullptr);
    if (last_cell) {
        mvwins_wch(stdscr, y, x, &character);
    } else {
        mvwadd_wch(stdscr, y, x, &character);
    }
}

bool TerminalScreen::has_line_drawing(char letter) const {
    // acsc pairs each letter of the vt100 set with the terminal's own character.
    for (std::size_t i = 0; i < line_drawing_.size(); i += 2) {
        if (line_drawing_[i] == letter) return true;
    }
    return false;
}

void TerminalScreen::show_cursor(const CursorState& cursor) {
    if (cursor.shape == CursorShape::hidden) {
        if (cursor_shown_ != CursorShape::hidden) curs_set(0);
        cursor_shown_ = CursorShape::hidden;
        wnoutrefresh(stdscr);
        doupdate();
        return;
    }
    wmove(stdscr, cursor.row - 1, std::min(cursor.column, screen_columns) - 1);
    wnoutrefresh(stdscr);
    doupdate();
    const bool was_hidden = cursor_shown_ == CursorShape::hidden;
    if (was_hidden) curs_set(1);
    // Written past curses, which has flushed all its output by now.
    if ((was_hidden || cursor.shape != cursor_shown_) && !cursor_shape_start_.empty()) {
        TerminalDevice::write(tiparm(cursor_shape_start_.c_str(), decscusr_shape(cursor.shape)));
        shape_changed_ = true;
    }
    cursor_shown_ = cursor.shape;
}

}  // namespace tarno::machine
