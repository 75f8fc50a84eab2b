/*
 * Pins the exact bytes that final_screen_text makes from a ScreenImage and a TerminalForm: which
 * rows it writes, how each row ends, and how colours and glyphs are encoded. Each test builds an
 * image in memory, sets the cursor row and compares the whole returned string, so an extra reset
 * or line end fails it. No terminal is needed.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "machine/terminal/terminal_text.h"

namespace tarno::machine {
namespace {

// Rows and columns count from 1. The attribute reaches only the cells that hold text; the others
// keep what a new ScreenImage gives them.
ScreenImage image_with(int cursor_row, std::initializer_list<std::pair<int, std::string_view>> rows,
                       std::uint8_t attribute = 0x07) {
    ScreenImage image;
    for (const auto& [row, text] : rows) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            image.at(row, static_cast<int>(i) + 1) =
                Cell{static_cast<std::uint8_t>(text[i]), attribute};
        }
    }
    image.cursor.row = cursor_row;
    return image;
}

// Light grey on black is left to the terminal's own colours.
constexpr std::string_view plain = "\x1b[0m";
constexpr std::string_view line_end = "\x1b[0m\r\n";

constexpr TerminalForm unicode_form{ColourDepth::sixteen, GlyphSet::unicode, InputEncoding::utf8,
                                    false};

// An empty text stands for a blank row, which gets no opening reset: "one" becomes ESC[0m, one,
// ESC[0m, CR LF, while "" is only ESC[0m, CR LF.
std::string lines(std::initializer_list<std::string_view> texts) {
    std::string out;
    for (std::string_view text : texts) {
        out += text.empty() ? std::string() : std::string(plain) + std::string(text);
        out += line_end;
    }
    return out;
}

TEST(FinalScreenText, EndsAboveTheCursorRowSoThePromptTakesIt) {
    const ScreenImage image = image_with(24, {{1, "C:\\>dir"}, {23, "last"}});
    EXPECT_EQ(final_screen_text(image, unicode_form),
              lines({"C:\\>dir", "", "", "", "", "", "", "", "", "", "",    "",
                     "",         "", "", "", "", "", "", "", "", "", "last"}));
}

// The cursor on row 2 would end the output after row 1, but the text on row 4 extends it, with row
// 3 kept as a blank line.
TEST(FinalScreenText, GoesOnToTheLastRowWithText) {
    const ScreenImage image = image_with(2, {{1, "one"}, {2, "two"}, {4, "four"}});
    EXPECT_EQ(final_screen_text(image, unicode_form), lines({"one", "two", "", "four"}));
}

// A screen in colour to its bottom, as F10 leaves it before the restart: every
// row stands, the bottom one without a line end that would scroll the top away.
TEST(FinalScreenText, RowsInColourStandToTheBottom) {
    constexpr std::uint8_t white_on_blue = make_attribute(15, 1, false);
    ScreenImage image = image_with(17, {{16, "Restart"}}, white_on_blue);
    // image_with coloured just the seven cells of "Restart", so the rest are painted here;
    // coloured blanks must come out as spaces to the full width.
    for (Cell& cell : image.cells) cell.attribute = white_on_blue;
    const std::string text = final_screen_text(image, unicode_form);
    const std::string blue_row = "\x1b[0;97;44m" + std::string(screen_columns, ' ') + "\x1b[0m";
    std::string expected;
    for (int row = 1; row <= screen_rows; ++row) {
        expected += row == 16
                        ? "\x1b[0;97;44mRestart" + std::string(screen_columns - 7, ' ') + "\x1b[0m"
                        : blue_row;
        if (row < screen_rows) expected += "\r\n";
    }
    EXPECT_EQ(text, expected);
}

TEST(FinalScreenText, IsEmptyWithTheCursorOnTopOfABlankScreen) {
    EXPECT_EQ(final_screen_text(image_with(1, {}), unicode_form), "");
}

TEST(FinalScreenText, WritesColoursAndGlyphsInTheTerminalsForm) {
    ScreenImage image = image_with(2, {});
    image.at(1, 1) = Cell{0xC9, make_attribute(15, 1, false)};
    image.at(1, 2) = Cell{'R', make_attribute(4, 0, true)};
    image.at(1, 3) = Cell{' ', make_attribute(7, 3, false)};
    image.at(1, 4) = Cell{0x82, make_attribute(7, 0, false)};
    constexpr auto unicode = GlyphSet::unicode;
    // Hides the lines() helper within this test, so the expected strings are spelled out whole.
    constexpr auto lines = GlyphSet::line_drawing;
    constexpr auto input = InputEncoding::utf8;
    const struct {
        TerminalForm form;
        std::string expected;
    } cases[] = {
        {{ColourDepth::sixteen, unicode, input, false},
         "\x1b[0;97;44m\u2554\x1b[0;31;40;5mR\x1b[0;37;46m \x1b[0m\u00E9\x1b[0m\r\n"},
        {{ColourDepth::eight, unicode, input, true},
         "\x1b[0;1;37;44m\u2554\x1b[0;31;40;4;5mR\x1b[0;37;46m \x1b[0m\u00E9\x1b[0m\r\n"},
        {{ColourDepth::monochrome, unicode, input, true},
         "\x1b[0;1;7m\u2554\x1b[0;4;5mR\x1b[0;7m \x1b[0m\u00E9\x1b[0m\r\n"},
        {{ColourDepth::monochrome, lines, input, true},
         "\x1b[0;1;7m+\x1b[0;4;5mR\x1b[0;7m \x1b[0me\x1b[0m\r\n"},
    };
    // Bright white on blue shows the steps down: 97;44 with sixteen colours, 1;37;44 with eight,
    // 1;7 in monochrome. Where the form's last field is true, the red R gains a 4.
    for (const auto& c : cases) EXPECT_EQ(final_screen_text(image, c.form), c.expected);
}

}  // namespace
}  // namespace tarno::machine
