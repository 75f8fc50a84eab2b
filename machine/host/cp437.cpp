/*
 * Converts between code page 437 bytes and Unicode code points through two glyph tables, with
 * printable ASCII standing for itself. cp437_glyph reads the tables, and cp437_byte finds the way
 * back by searching its results. cp437_character narrows that search to the upper half, and
 * cp437_text puts each decoded UTF-8 character through it. append_utf8 uses no table, and nothing
 * is kept between calls.
 */
#include "machine/host/cp437.h"

#include <array>
#include <utility>

#include "machine/host/utf8.h"

namespace tarno::machine {

namespace {

// The glyphs of the control bytes 0..31 (0 shows as a blank).
constexpr std::array<char32_t, 32> low_glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t house = 0x2302;  // byte 127

// Bytes 128..255: accented letters, box drawing, blocks, Greek and maths.
constexpr std::array<char32_t, 128> high_glyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

}  // namespace

char32_t cp437_glyph(std::uint8_t byte) {
    if (byte < low_glyphs.size()) return low_glyphs[byte];
    if (byte < 127) return byte;
    if (byte == 127) return house;
    // Only 128..255 get this far, so the index stays within 0..127: byte 0x82 reads entry 2,
    // U+00E9.
    return high_glyphs[byte - 128];
}

std::optional<std::uint8_t> cp437_byte(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
    // Byte 0 is left out: its blank is the blank of byte 32.
    for (int byte = 1; byte < 256; ++byte) {
        // These bytes are their own glyphs and were answered before the loop; 127 is not skipped,
        // as its glyph is the house.
        if (byte >= 0x20 && byte < 0x7F) continue;
        if (cp437_glyph(static_cast<std::uint8_t>(byte)) == code_point) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    // Control code points such as U+000A and U+007F end here too, since no byte has them as its
    // glyph.
    return std::nullopt;
}

std::optional<std::uint8_t> cp437_character(char32_t code_point) {
    // Taken before the search, so a line feed stays 10 and U+007F stays 127, which cp437_byte
    // would both refuse.
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    const std::optional<std::uint8_t> byte = cp437_byte(code_point);
    // U+263A is found as byte 1 and dropped here; U+00E9 is found as 0x82 and kept.
    if (byte && *byte >= 0x80) return byte;
    return std::nullopt;
}

Cp437Text cp437_text(std::string_view utf8) {
    Cp437Text text;
    // Enough for the whole result: each character gives one byte and takes at least one in UTF-8.
    text.bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code_point, length] = decode_utf8(utf8, at);
        const std::optional<std::uint8_t> byte = cp437_character(code_point);
        if (!byte) {
            // The bytes converted so far stay in the result: "a" followed by U+20AC returns "a"
            // with refused_at 1.
            text.refused_at = at;
            text.refused = code_point;
            return text;
        }
        text.bytes.push_back(static_cast<char>(*byte));
        at += length;
    }
    return text;
}

void append_utf8(std::string& text, char32_t code_point) {
    const auto put = [&text](char32_t bits) { text.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        // The lead byte takes the bits above the low six: U+00E9 becomes C3 A9.
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

}  // namespace tarno::machine
