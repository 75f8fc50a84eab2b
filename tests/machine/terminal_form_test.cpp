/*
 * Checks how choose_form turns the traits of a terminal and the user's choices into colours,
 * glyphs, input encoding and blink style, and which characters stand in for DOS bytes. Rows of a
 * table go through choose_form and are compared field by field; the look-alike functions are then
 * tried byte by byte.
 */
#include "machine/terminal/terminal_form.h"

#include <gtest/gtest.h>

#include "machine/terminal/line_glyphs.h"

namespace tarno::machine {
namespace {

TEST(TerminalForm, FollowsTheTerminalAndTheUsersChoices) {
    constexpr auto sixteen = ColourDepth::sixteen, eight = ColourDepth::eight,
                   none = ColourDepth::monochrome;
    constexpr auto unicode = GlyphSet::unicode, lines = GlyphSet::line_drawing;
    constexpr auto utf8 = InputEncoding::utf8, latin1 = InputEncoding::latin1;
    // The last two rows start from the same capable terminal: the first choice drops it to
    // monochrome and turns underline_blink on, the second swaps the glyphs for line drawing but
    // leaves the input at UTF-8.
    const struct {
        TerminalTraits traits;
        TerminalChoices choices;
        TerminalForm form;
    } cases[] = {
        {{sixteen, true, false, "xterm-256color"}, {}, {sixteen, unicode, utf8, false}},
        {{eight, true, false, "xterm"}, {}, {eight, unicode, utf8, true}},
        {{eight, true, false, "linux"}, {}, {eight, unicode, utf8, false}},
        {{eight, false, false, "linux-16color"}, {}, {eight, lines, latin1, false}},
        {{none, true, false, "vt100"}, {}, {none, unicode, utf8, true}},
        {{sixteen, false, false, "xterm-256color"}, {}, {sixteen, lines, latin1, false}},
        {{sixteen, false, true, "screen.linux"}, {}, {sixteen, unicode, utf8, false}},
        {{sixteen, true, false, "xterm-256color"}, {true, false}, {none, unicode, utf8, true}},
        {{sixteen, true, false, "xterm-256color"}, {false, true}, {sixteen, lines, utf8, false}},
    };
    for (const auto& c : cases) {
        const TerminalForm form = choose_form(c.traits, c.choices);
        SCOPED_TRACE(c.traits.type);
        EXPECT_EQ(form.depth, c.form.depth);
        EXPECT_EQ(form.glyphs, c.form.glyphs);
        EXPECT_EQ(form.input, c.form.input);
        EXPECT_EQ(form.underline_blink, c.form.underline_blink);
    }
}

// The look-alikes never send a control or an 8-bit byte, and the lines of the
// frames have letters of the line-drawing set.
TEST(LineGlyphs, EveryByteHasAPrintableLookAlike) {
    // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = ascii_look_alike(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    }
    EXPECT_EQ(ascii_look_alike(0xC9), '+');
    EXPECT_EQ(ascii_look_alike(0xCD), '=');
    EXPECT_EQ(ascii_look_alike(0x82), 'e');
    EXPECT_EQ(ascii_look_alike(0xFB), 'v');
    EXPECT_EQ(line_drawing_letter(0xC9), 'l');
    EXPECT_EQ(line_drawing_letter(0xBC), 'j');
    EXPECT_EQ(line_drawing_letter(0xCD), 'q');
    EXPECT_EQ(line_drawing_letter(0xBA), 'x');
    // 0 is the answer for a byte without a line-drawing letter.
    EXPECT_EQ(line_drawing_letter('A'), 0);
}

}  // namespace
}  // namespace tarno::machine
