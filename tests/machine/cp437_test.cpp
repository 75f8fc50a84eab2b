/*
 * Checks the code page 437 conversions in both directions: bytes to the glyphs a PC shows, glyphs
 * back to bytes, code points to UTF-8, and whole UTF-8 texts to bytes. A table pins down chosen
 * glyphs, and a loop over 1 to 255 shows that the two directions agree. The text conversion is
 * stricter than the lookup of one character: it refuses the pictures of control bytes, for which
 * cp437_byte does give a byte.
 */
#include "machine/host/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace tarno::machine {
namespace {

struct Glyph {
    std::uint8_t byte;
    char32_t code_point;
};

TEST(Cp437, ShowsBytesAsTheirPcGlyphs) {
    const Glyph glyphs[] = {
        {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {24, U'\u2191'},  {25, U'\u2193'},
        {26, U'\u2192'},  {27, U'\u2190'},  {31, U'\u25BC'},  {32, U' '},       {'A', U'A'},
        {'~', U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'}, {158, U'\u20A7'},
        {176, U'\u2591'}, {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'},
        {196, U'\u2500'}, {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'},
        {220, U'\u2584'}, {223, U'\u2580'}, {225, U'\u00DF'}, {227, U'\u03C0'}, {254, U'\u25A0'},
        {255, U'\u00A0'},
    };
    for (const Glyph& glyph : glyphs) {
        EXPECT_EQ(cp437_glyph(glyph.byte), glyph.code_point) << "byte " << int(glyph.byte);
    }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it shows as a space, as byte 32 does: the set would report a
    // repeat, and a space can lead back to one byte only.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t glyph = cp437_glyph(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of byte " << byte << " repeats";
        EXPECT_EQ(cp437_byte(glyph), std::optional<std::uint8_t>(byte)) << "byte " << byte;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    // U+0000 belongs here because byte 0 shows as a space, so no glyph of the page is U+0000.
    for (char32_t code_point : {U'\u20AC', U'\u00E3', U'\u4E2D', U'\U0001F600', U'\0'}) {
        EXPECT_EQ(cp437_byte(code_point), std::nullopt)
            << std::hex << static_cast<std::uint32_t>(code_point);
    }
}

TEST(Cp437, EncodesUtf8) {
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {U'\u00E9', "\xC3\xA9"},
        {U'\u2554', "\xE2\x95\x94"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
    };
    for (const auto& [code_point, utf8] : cases) {
        // The text starts with "x" to show that append_utf8 adds to what is there and does not
        // replace it.
        std::string text = "x";
        append_utf8(text, code_point);
        EXPECT_EQ(text, "x" + utf8);
    }
}

// Texts take ASCII as it is and other characters from the upper half, as
// typed keys do; the first one without a byte stops the conversion.
TEST(Cp437, TextsFromUtf8) {
    struct Case {
        std::string utf8;
        std::string bytes;
        // Where the first refused character starts: 2 for the euro sign after "ab". It is empty
        // when the whole text converts.
        std::optional<std::size_t> refused_at;
        char32_t refused;
    };
    const Case cases[] = {
        {"NAME=M\xC3\xBCller", "NAME=M\x81ller", std::nullopt, 0},
        {"tab\t~\x7F", "tab\t~\x7F", std::nullopt, 0},
        {"\xE2\x95\x94\xC2\xA0\xCE\xB1", "\xC9\xFF\xE0", std::nullopt, 0},
        {"", "", std::nullopt, 0},
        {"ab\xE2\x82\xAC", "ab", 2, U'\u20AC'},
        // The pictures of control bytes are no characters of a text.
        {"x\xE2\x86\x92", "x", 1, U'\u2192'},
        {"\xE2\x98\xBA", "", 0, U'\u263A'},
        // Broken UTF-8: a lone continuation byte, a cut-off sequence, an
        // overlong form, a surrogate.
        {"a\x80", "a", 1, U'\uFFFD'},
        {"a\xC3", "a", 1, U'\uFFFD'},
        {"\xC0\xAF", "", 0, U'\uFFFD'},
        {"\xED\xA0\x80", "", 0, U'\uFFFD'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Cp437Text text = cp437_text(c.utf8);
        EXPECT_EQ(text.refused_at, c.refused_at);
        if (c.refused_at) {
            EXPECT_EQ(text.refused, c.refused);
        } else {
            // Bytes are compared for converted texts only; a refused row is judged by its position
            // and character.
            EXPECT_EQ(text.bytes, c.bytes);
        }
    }
}

}  // namespace
}  // namespace tarno::machine
