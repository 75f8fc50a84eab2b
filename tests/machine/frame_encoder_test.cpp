// The frames read back through an emulated terminal: whatever came before, a
// frame leaves the terminal showing exactly what a full redraw of the image
// shows; with the DOS colours and glyphs where they belong; without ever
// scrolling; and in as few bytes as the changes need.

#include "machine/terminal/frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "machine/vt_emulator.h"

namespace tarno::machine {
namespace {

using testing::EmulatedCell;
using testing::VtEmulator;

constexpr TerminalForm unicode_sixteen{ColourDepth::sixteen, GlyphSet::unicode, InputEncoding::utf8,
                                       false};

ScreenImage sample_image() {
    ScreenImage image;
    for (Cell& cell : image.cells) cell = {' ', make_attribute(15, 1, false)};
    for (int column = 1; column <= screen_columns; ++column) {
        image.at(1, column) = {0xCD, make_attribute(11, 1, false)};
        image.at(24, column) = {0xC4, make_attribute(7, 0, false)};
    }
    image.at(1, 1) = {0xC9, make_attribute(11, 1, false)};
    image.at(1, screen_columns) = {0xBB, make_attribute(11, 1, false)};
    const std::string text = "Standard DOS";
    for (std::size_t i = 0; i < text.size(); ++i)
        image.at(10, 20 + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]),
                                                  make_attribute(15, 1, true)};
    image.at(25, screen_columns) = {'x', make_attribute(0, 7, false)};
    return image;
}

// Changes a few runs of cells and the cursor, as screens of the program do.
void change(ScreenImage& image, std::mt19937& random) {
    std::uniform_int_distribution<int> row(1, screen_rows), column(1, screen_columns),
        length(1, 30), byte(0, 255), runs(1, 4);
    for (int run = runs(random); run > 0; --run) {
        const int r = row(random);
        const int start = column(random);
        const auto character = static_cast<std::uint8_t>(byte(random));
        const auto attribute = static_cast<std::uint8_t>(byte(random));
        const bool blank_tail = byte(random) < 40;
        for (int c = start; c <= std::min(screen_columns, start + length(random)); ++c)
            image.at(r, c) = blank_tail ? Cell{} : Cell{character, attribute};
        if (blank_tail) {
            for (int c = start; c <= screen_columns; ++c) image.at(r, c) = Cell{};
        }
    }
    const int shape = byte(random) % 3;
    image.cursor = {row(random), column(random) + (byte(random) < 10 ? 1 : 0),
                    static_cast<CursorShape>(shape)};
}

std::string cell_text(const EmulatedCell& cell) {
    return std::to_string(cell.glyph) + (cell.line_drawing ? " line" : "") + " colours " +
           std::to_string(cell.foreground) + "/" + std::to_string(cell.background) +
           (cell.bold ? " bold" : "") + (cell.blink ? " blink" : "") +
           (cell.underline ? " underline" : "") + (cell.reverse ? " reverse" : "");
}

// What a cell shows: a blank shows neither blink nor, unless reversed, its
// foreground or bold.
EmulatedCell look(EmulatedCell cell) {
    if (cell.glyph != U' ' || cell.line_drawing) return cell;
    cell.blink = false;
    if (!cell.reverse) {
        cell.foreground = 0;
        cell.bold = false;
    }
    return cell;
}

// The first cell the two terminals show differently, or nothing.
std::string first_difference(const VtEmulator& shown, const VtEmulator& expected) {
    for (int row = 1; row <= VtEmulator::rows; ++row) {
        for (int column = 1; column <= VtEmulator::columns; ++column) {
            if (look(shown.at(row, column)) == look(expected.at(row, column))) continue;
            return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
                   cell_text(shown.at(row, column)) + " where a redraw shows " +
                   cell_text(expected.at(row, column));
        }
    }
    return "";
}

struct FormCase {
    const char* name;
    const char* terminal_type;
    TerminalForm form;
    bool pending_wrap;  // the terminal's; false: scrolls when the last cell is written
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

const FormCase form_cases[] = {
    {"xterm_256color_unicode", "xterm-256color", unicode_sixteen, true},
    {"xterm_256color_line_drawing",
     "xterm-256color",
     {ColourDepth::sixteen, GlyphSet::line_drawing, InputEncoding::latin1, false},
     true},
    {"xterm_eight_colours", "xterm",
     TerminalForm{ColourDepth::eight, GlyphSet::unicode, InputEncoding::utf8, true}, true},
    {"vt100_monochrome_line_drawing",
     "vt100",
     {ColourDepth::monochrome, GlyphSet::line_drawing, InputEncoding::latin1, true},
     true},
    {"linux", "linux",
     TerminalForm{ColourDepth::eight, GlyphSet::unicode, InputEncoding::utf8, false}, true},
    {"no_pending_wrap", "xterm-256color", unicode_sixteen, false},
};

class FrameEncoderForms : public ::testing::TestWithParam<FormCase> {
protected:
    TerminalDescription terminal() const {
        TerminalDescription description = describe_terminal(GetParam().terminal_type);
        description.wrap_pending = GetParam().pending_wrap;
        return description;
    }
    // A terminal that has been through the take-over of the screen.
    VtEmulator fresh_terminal(const TerminalDescription& description) const {
        VtEmulator emulated(GetParam().pending_wrap);
        emulated.feed(description.enable_line_drawing);
        return emulated;
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, FrameEncoderForms, ::testing::ValuesIn(form_cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_P(FrameEncoderForms, EveryFrameShowsWhatAFullRedrawShows) {
    const TerminalDescription description = terminal();
    FrameEncoder encoder(description, GetParam().form);
    VtEmulator emulated = fresh_terminal(description);
    std::mt19937 random(1234);
    ScreenImage image = sample_image();
    for (int step = 0; step < 300; ++step) {
        emulated.feed(encoder.frame(image));
        FrameEncoder redraw(description, GetParam().form);
        VtEmulator expected = fresh_terminal(description);
        expected.feed(redraw.frame(image));
        ASSERT_EQ(first_difference(emulated, expected), "") << "step " << step;
        if (!description.hide_cursor.empty()) {  // vt100 cannot hide it
            ASSERT_EQ(emulated.cursor_visible(), image.cursor.shape != CursorShape::hidden);
        }
        if (image.cursor.shape != CursorShape::hidden) {
            ASSERT_EQ(emulated.cursor_row(), image.cursor.row) << "step " << step;
            ASSERT_EQ(emulated.cursor_column(), std::min(image.cursor.column, screen_columns));
        }
        if (step % 50 == 49) encoder.forget();  // as after a resize
        change(image, random);
    }
    EXPECT_FALSE(emulated.scrolled());
    EXPECT_EQ(emulated.unknown_sequences(), 0);
}

TEST_P(FrameEncoderForms, AnUnchangedImageCostsNothing) {
    FrameEncoder encoder(terminal(), GetParam().form);
    ScreenImage image = sample_image();
    image.cursor = {5, 7, CursorShape::insert};
    encoder.frame(image);
    EXPECT_EQ(encoder.frame(image), "");
}

// The DOS colours on a 16-colour terminal: blue 1 is the terminal's 4, yellow 14
// its bright 3; light grey on black is the terminal's own default; blink blinks.
TEST(FrameEncoder, CellsTakeTheDosColoursInTheTerminalsOrder) {
    struct Case {
        std::uint8_t attribute;
        int foreground, background;
        bool blink;
    };
    const Case cases[] = {
        {make_attribute(14, 1, false), 11, 4, false}, {make_attribute(7, 0, false), -1, -1, false},
        {make_attribute(0, 7, false), 0, 7, false},   {make_attribute(4, 3, false), 1, 6, false},
        {make_attribute(15, 1, true), 15, 4, true},   {make_attribute(7, 0, true), -1, -1, true},
    };
    ScreenImage image;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        image.at(3, 1 + 2 * static_cast<int>(i)) = {'A', cases[i].attribute};
    FrameEncoder encoder(describe_terminal("xterm-256color"), unicode_sixteen);
    VtEmulator emulated;
    emulated.feed(encoder.frame(image));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EmulatedCell& cell = emulated.at(3, 1 + 2 * static_cast<int>(i));
        EXPECT_EQ(cell.glyph, U'A');
        EXPECT_EQ(cell.foreground, cases[i].foreground) << i;
        EXPECT_EQ(cell.background, cases[i].background) << i;
        EXPECT_EQ(cell.blink, cases[i].blink) << i;
        EXPECT_FALSE(cell.underline);
    }
}

TEST(FrameEncoder, CodePage437GoesOutAsUnicodeOrAsTheLineDrawingSet) {
    ScreenImage image;
    image.at(1, 1) = {0xC9, 0x1B};  // ╔
    image.at(1, 2) = {0x82, 0x1B};  // é
    const TerminalDescription xterm = describe_terminal("xterm-256color");
    {
        FrameEncoder encoder(xterm, unicode_sixteen);
        VtEmulator emulated;
        emulated.feed(encoder.frame(image));
        EXPECT_EQ(emulated.at(1, 1).glyph, U'\u2554');
        EXPECT_EQ(emulated.at(1, 2).glyph, U'\u00E9');
    }
    {
        FrameEncoder encoder(
            xterm, {ColourDepth::sixteen, GlyphSet::line_drawing, InputEncoding::latin1, false});
        VtEmulator emulated;
        emulated.feed(encoder.frame(image));
        EXPECT_TRUE(emulated.at(1, 1).line_drawing);
        EXPECT_EQ(emulated.at(1, 1).glyph, U'l');
        EXPECT_FALSE(emulated.at(1, 2).line_drawing);
        EXPECT_EQ(emulated.at(1, 2).glyph, U'e');
    }
}

// An arrow move redraws two entries of the menu: a cursor move and the text of
// each, colours only where they change.
TEST(FrameEncoder, AChangeCostsItsCellsAndOneMovePerRun) {
    const TerminalDescription xterm = describe_terminal("xterm-256color");
    FrameEncoder encoder(xterm, unicode_sixteen);
    ScreenImage image;
    for (Cell& cell : image.cells) cell = {' ', make_attribute(15, 1, false)};
    encoder.frame(image);
    image.at(12, 30) = {'Q', make_attribute(15, 1, false)};
    image.at(12, 32) = {'R', make_attribute(15, 1, false)};  // one unchanged cell between
    EXPECT_EQ(encoder.frame(image), "\x1b[12;30HQ R");
    image.at(12, 30) = {'Q', make_attribute(14, 1, false)};
    EXPECT_EQ(encoder.frame(image), "\x1b[30G\x1b[93mQ");  // on the same row: the column only
    image.at(13, 30) = {'Q', make_attribute(14, 1, false)};
    // On the row below: a line feed, then the column.
    EXPECT_EQ(encoder.frame(image), "\n\x1b[30GQ");
}

// Frames in the fewest bytes the terminal allows: a byte many times over is
// repeated, a blank tail erased in its background, colours set in one sequence,
// and a blank whose foreground or blink alone changed left as it is.
TEST(FrameEncoder, RepeatsEraseAndOneRenditionShortenAFrame) {
    const TerminalDescription xterm = describe_terminal("xterm-256color");
    const std::uint8_t menu = make_attribute(11, 1, false);
    struct Case {
        const char* name;
        void (*change)(ScreenImage&);
        const char* frame;
    } cases[] = {
        {"a line of dashes",
         [](ScreenImage& image) {
             for (int c = 2; c <= 79; ++c) image.at(3, c) = {'-', make_attribute(11, 1, false)};
         },
         "\x1b[3;2H-\x1b[77b"},
        {"a row's blue tail",
         [](ScreenImage& image) {
             image.at(5, 1) = {'A', make_attribute(11, 1, false)};
             for (int c = 2; c <= 80; ++c) image.at(5, c) = {' ', make_attribute(14, 1, true)};
         },
         "\x1b[5;1HA\x1b[K"},
        {"blink and colours at once",
         [](ScreenImage& image) {
             image.at(7, 9) = {'B', make_attribute(15, 2, true)};
         },
         "\x1b[7;9H\x1b[5;97;42mB"},
        {"blanks in another foreground",
         [](ScreenImage& image) {
             for (int c = 1; c <= 80; ++c) image.at(9, c) = {' ', make_attribute(14, 1, true)};
         },
         ""},
    };
    for (const Case& c : cases) {
        FrameEncoder encoder(xterm, unicode_sixteen);
        ScreenImage image;
        for (Cell& cell : image.cells) cell = {' ', menu};
        for (int column = 1; column <= 80; ++column) image.at(5, column) = {'x', menu};
        encoder.frame(image);
        c.change(image);
        EXPECT_EQ(encoder.frame(image), c.frame) << c.name;
    }
}

// A terminal that wraps at once when its last column is written would scroll
// the whole screen up for the bottom right cell.
TEST(FrameEncoder, TheBottomRightCellNeverScrollsTheScreen) {
    TerminalDescription terminal = describe_terminal("xterm-256color");
    terminal.wrap_pending = false;
    ScreenImage image;
    image.at(25, screen_columns) = {'Z', make_attribute(0, 7, false)};
    {
        FrameEncoder encoder(terminal, unicode_sixteen);
        VtEmulator emulated(false);
        emulated.feed(encoder.frame(image));
        EXPECT_FALSE(emulated.scrolled());
        EXPECT_EQ(emulated.at(25, screen_columns).glyph, U'Z');
    }
    terminal.automargin_off.clear();  // no way to switch the margin off: the cell is left
    FrameEncoder encoder(terminal, unicode_sixteen);
    VtEmulator emulated(false);
    emulated.feed(encoder.frame(image));
    EXPECT_FALSE(emulated.scrolled());
    EXPECT_EQ(emulated.at(24, 1).glyph, U' ');
}

TEST(FrameEncoder, TheCursorShowsOnlyWhileTheImageHasOne) {
    const TerminalDescription xterm = describe_terminal("xterm-256color");
    FrameEncoder encoder(xterm, unicode_sixteen);
    ScreenImage image;
    const std::string hidden = encoder.frame(image);
    EXPECT_NE(hidden.find(xterm.hide_cursor), std::string::npos);
    EXPECT_FALSE(encoder.cursor_shape_set());
    image.cursor = {4, 81, CursorShape::insert};
    EXPECT_EQ(encoder.frame(image), "\x1b[4;80H" + xterm.show_cursor + "\x1b[2 q");
    EXPECT_TRUE(encoder.cursor_shape_set());
    image.cursor.shape = CursorShape::overwrite;
    EXPECT_EQ(encoder.frame(image), "\x1b[4 q");
    image.cursor.shape = CursorShape::hidden;
    EXPECT_EQ(encoder.frame(image), xterm.hide_cursor);
}

}  // namespace
}  // namespace tarno::machine
