#pragma once
// Code page 437: the Unicode look-alike of every byte of the PC character set,
// and the way back for typed characters.

#include <cstdint>
#include <optional>
#include <string>

namespace tarno::machine {

// The glyph a PC text screen shows for the byte. Byte 0 shows as a blank, the
// control bytes 1..31 and 127 as their pictures (smiley, arrows, house).
char32_t cp437_glyph(std::uint8_t byte);

// The byte whose glyph is this code point, if the code page has one. Blank
// gives 32 (not 0), and the non-breaking space 255.
std::optional<std::uint8_t> cp437_byte(char32_t code_point);

// Appends the code point in UTF-8.
void append_utf8(std::string& text, char32_t code_point);

}  // namespace tarno::machine
