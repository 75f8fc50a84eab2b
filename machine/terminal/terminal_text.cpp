#include "machine/terminal/terminal_text.h"

#include "machine/host/cp437.h"
#include "machine/terminal/line_glyphs.h"

namespace tarno::machine {

namespace {

// Judged by the glyph, so different character codes that show as a space or a no-break space are
// blank alike.
bool is_blank(const Cell& cell) {
    const char32_t glyph = cp437_glyph(cell.character);
    return glyph == U' ' || glyph == U'\u00A0';
}

// Whether the row shows anything: text, or a blank in a colour.
bool row_shows(const ScreenImage& image, int row) {
    for (int column = 1; column <= screen_columns; ++column) {
        const Cell& cell = image.at(row, column);
        if (!is_blank(cell) || background_of(cell.attribute) != 0) return true;
    }
    return false;
}

constexpr std::uint8_t dos_default = make_attribute(7, 0, false);  // light grey on black

// A full SGR sequence for the attribute (it resets first, so nothing carries over).
std::string sgr_of(std::uint8_t attribute, const TerminalForm& form) {
    const int foreground = terminal_colour(foreground_of(attribute));
    const int background = terminal_colour(background_of(attribute));
    std::string codes = "\x1b[0";
    // Blink is left out of the comparison: blinking light grey on black is still plain, and its
    // blink code is added further down.
    const bool plain =
        make_attribute(foreground_of(attribute), background_of(attribute), false) == dos_default;
    // Plain text has no colour codes at all: the terminal's own colours.
    switch (plain ? ColourDepth::monochrome : form.depth) {
        case ColourDepth::sixteen:
            // Colour 3 gives 33, and the bright colour 12 gives 90 + 12 - 8 = 94.
            codes += ';' + std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8);
            codes += ';' + std::to_string(40 + background);
            break;
        case ColourDepth::eight:
            // Bold stands in for brightness: colour 12 gives ";1;34".
            if (foreground >= 8) codes += ";1";
            codes += ';' + std::to_string(30 + (foreground & 7));
            codes += ';' + std::to_string(40 + background);
            break;
        case ColourDepth::monochrome:
            if (foreground >= 8) codes += ";1";
            // With no colours to send, a background other than black shows as reverse video.
            if (background != 0) codes += ";7";
            break;
    }
    if (blinks(attribute)) codes += form.underline_blink ? ";4;5" : ";5";
    return codes + 'm';
}

}  // namespace

std::string final_screen_text(const ScreenImage& image, const TerminalForm& form) {
    int last_row = image.cursor.row - 1;
    for (int row = screen_rows; row >= image.cursor.row; --row) {
        if (row_shows(image, row)) {
            last_row = row;
            break;
        }
    }
    std::string text;
    for (int row = 1; row <= last_row; ++row) {
        int end = screen_columns;
        while (end > 0 && is_blank(image.at(row, end)) &&
               background_of(image.at(row, end).attribute) == 0) {
            --end;
        }
        int attribute = -1;
        for (int column = 1; column <= end; ++column) {
            const Cell& cell = image.at(row, column);
            if (cell.attribute != attribute) {
                attribute = cell.attribute;
                text += sgr_of(cell.attribute, form);
            }
            if (form.glyphs == GlyphSet::unicode) {
                append_utf8(text, cp437_glyph(cell.character));
            } else {
                text.push_back(ascii_look_alike(cell.character));
            }
        }
        // A line end after the bottom row would scroll the top row away.
        text += row < screen_rows ? "\x1b[0m\r\n" : "\x1b[0m";
    }
    return text;
}

}  // namespace tarno::machine
