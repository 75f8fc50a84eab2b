/*
 * Keeps the full screen on the terminal from construction until end(), passing its bytes to the
 * shared output. Construction settles the form from TERM, the locale and the user's choices,
 * switches the terminal over and reads its size. show() keeps the image before drawing it, so that
 * resized(), and resume() through it, can draw it again. A terminal too small gets a notice
 * instead of the frame. Once ended_ is set, show, resized, suspend, resume and bell write nothing.
 */
#include "machine/terminal/terminal_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/terminal/size_notice.h"

namespace tarno::machine {

namespace {

bool utf8_locale() {
    // Without this call the process stays in the "C" locale, and the codeset would not be the
    // user's.
    std::setlocale(LC_CTYPE, "");
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

ColourDepth colour_depth(const TerminalDescription& terminal) {
    // 256 colours count as sixteen, 8 to 15 as eight, fewer as monochrome.
    if (terminal.colours >= 16) return ColourDepth::sixteen;
    if (terminal.colours >= 8) return ColourDepth::eight;
    return ColourDepth::monochrome;
}

TerminalDescription described_terminal() {
    const char* type = std::getenv("TERM");
    const std::string type_name = type ? type : "";
    return describe_terminal(type_name);
}

TerminalForm form_for(const TerminalDescription& terminal, const TerminalChoices& choices) {
    TerminalTraits traits;
    traits.type = terminal.type;
    traits.utf8_locale = utf8_locale();
    traits.utf8_terminal = !traits.utf8_locale && terminal.always_utf8;
    traits.depth = colour_depth(terminal);
    return choose_form(traits, choices);
}

}  // namespace

TerminalScreen::TerminalScreen(const TerminalChoices& choices, const TerminalOutput& output)
    : TerminalScreen(described_terminal(), choices, output) {}

// form_ has to be initialised before encoder_, whose initialiser moves the description away.
TerminalScreen::TerminalScreen(TerminalDescription terminal, const TerminalChoices& choices,
                               const TerminalOutput& output)
    : output_(output), form_(form_for(terminal, choices)), encoder_(std::move(terminal), form_) {
    take_over();
    read_size();
}

TerminalScreen::~TerminalScreen() {
    end();
}

void TerminalScreen::take_over() const {
    const TerminalDescription& terminal = encoder_.terminal();
    std::string bytes = terminal.enter_alternate_screen;
    if (form_.glyphs == GlyphSet::line_drawing) bytes += terminal.enable_line_drawing;
    bytes += terminal.keypad_application;
    bytes += terminal.hide_cursor;
    output_.write(bytes);
}

// Leaving the alternate screen comes last, after the modes set by take_over() are undone.
std::string TerminalScreen::give_back(bool reset_shape) const {
    const TerminalDescription& terminal = encoder_.terminal();
    std::string bytes = reset_shape ? terminal.cursor_shape_reset : "";
    bytes += terminal.reset_attributes;
    bytes += terminal.show_cursor;
    bytes += terminal.keypad_normal;
    bytes += terminal.exit_alternate_screen;
    return bytes;
}

void TerminalScreen::show(const ScreenImage& image) {
    if (ended_) return;
    latest_ = image;
    if (too_small()) {
        show_notice();
    } else {
        notice_shown_ = false;
        output_.write(encoder_.frame(image));
    }
}

void TerminalScreen::resized() {
    if (ended_) return;
    read_size();
    encoder_.forget();
    notice_shown_ = false;
    if (latest_) {
        // A copy, since show() assigns its argument to latest_, which it would otherwise refer
        // into.
        const ScreenImage image = *latest_;
        show(image);
    } else if (too_small()) {
        show_notice();
    }
}

void TerminalScreen::suspend() {
    if (!ended_) output_.write(give_back(encoder_.cursor_shape_set()));
}

void TerminalScreen::resume() {
    if (ended_) return;
    take_over();
    // The size may have changed while the process was stopped, so it is read again before drawing.
    resized();
}

void TerminalScreen::bell() {
    if (!ended_) output_.write(encoder_.terminal().ring_bell);
}

void TerminalScreen::end() {
    // Must come before ended_ is set, or nothing would be given back; a second end() writes
    // nothing.
    suspend();
    ended_ = true;
}

void TerminalScreen::read_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        // A terminal that does not tell its size is taken to fit.
        rows_ = screen_rows;
        columns_ = screen_columns;
    }
}

std::string TerminalScreen::restore_sequence() const {
    // Written from a signal handler, whatever frames have set by then.
    return give_back(true) + "\r\n";
}

bool TerminalScreen::too_small() const {
    return rows_ < screen_rows || columns_ < screen_columns;
}

void TerminalScreen::show_notice() {
    // Repeated frames leave the notice alone until a resize clears the flag.
    if (notice_shown_) return;
    notice_shown_ = true;
    std::vector<std::string> lines = size_notice_lines(columns_, rows_);
    // With 24 rows and 5 lines, top is 9 and the notice starts on row 10, counted from 1. It
    // reaches the bottom row only when it fills every row.
    const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
    // Where writing the bottom right cell wraps at once, it would scroll.
    if (top + static_cast<int>(lines.size()) == rows_ &&
        lines.back().size() == static_cast<std::size_t>(columns_) &&
        !encoder_.terminal().wrap_pending)
        lines.back().pop_back();
    output_.write(encoder_.plain_lines(lines, top + 1));
}

}  // namespace tarno::machine
