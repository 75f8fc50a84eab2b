/*
 * Decodes one character from its lead byte, then checks the result's range. A refused sequence
 * counts as one byte, so a caller can resume at the next. `at` must lie inside the text.
 */
#include "machine/host/utf8.h"

namespace tarno::machine {

std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    // 0x80..0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 up would pass U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return {replacement_character, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length
    // Keeps the lead's payload bits: for E2 82 AC, length 3 gives mask 0x0F and 2, then 0x82, then
    // 0x20AC.
    char32_t code_point = lead & (0x7F >> length);
    if (text.size() - at < length) return {replacement_character, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {replacement_character, 1};
        code_point = (code_point << 6) | (byte(at + i) & 0x3F);
    }
    const bool valid = code_point >= smallest[length] && code_point <= 0x10FFFF &&
                       (code_point < 0xD800 || code_point > 0xDFFF);
    return valid ? std::pair{code_point, length} : std::pair{replacement_character, std::size_t{1}};
}

}  // namespace tarno::machine
