#pragma once
// Code page 437, the PC character set: the Unicode look-alike of every byte,
// and the way back for typed characters and for texts given in UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarno::machine {

// The glyph a PC text screen shows for the byte. Byte 0 shows as a blank, the
// control bytes 1..31 and 127 as their pictures (smiley, arrows, house).
char32_t cp437_glyph(std::uint8_t byte);

// The byte whose glyph is this code point, if the code page has one. Blank
// gives 32 (not 0), and the non-breaking space 255.
std::optional<std::uint8_t> cp437_byte(char32_t code_point);

// The byte of a character typed or given as text: ASCII as it is, any other
// character only from the upper half (128..255), so that the picture of a
// control byte never becomes that control byte.
std::optional<std::uint8_t> cp437_character(char32_t code_point);

// Appends the code point in UTF-8.
void append_utf8(std::string& text, char32_t code_point);

// A UTF-8 text in code page 437, each character as cp437_character takes it.
struct Cp437Text {
    std::string bytes;  // complete unless a character was refused
    // The first character without a byte (U+FFFD for a broken sequence) and
    // its offset in the UTF-8 text.
    std::optional<std::size_t> refused_at;
    char32_t refused = 0;
};
Cp437Text cp437_text(std::string_view utf8);

}  // namespace tarno::machine
