/*
 * Converts code page 437 bytes to text in the host's locale, and compares the two kinds without
 * regard to case. Both go through Unicode code points and first ask for the locale's codeset:
 * UTF-8 or plain ASCII takes the hand-written UTF-8 path, another codeset the C library's
 * multibyte functions. use_host_locale comes before the others, since codeset, conversion and case
 * folding all depend on LC_CTYPE.
 */
#include "machine/host_text.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "machine/terminal/cp437.h"

namespace tarno::machine {

namespace {

// Plain ASCII is what a process has that was given no locale: UTF-8 then.
bool locale_is_utf8_or_none() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
           std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

void append_in_locale(std::string& text, char32_t code_point) {
    if (locale_is_utf8_or_none()) return append_utf8(text, code_point);
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    // The state starts fresh for each character; one that the locale cannot encode becomes a
    // question mark.
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
    if (length == static_cast<std::size_t>(-1))
        text += '?';
    else
        text.append(bytes, length);
}

// The code points of a host text; an invalid byte stands for itself, so that it
// matches nothing but itself.
std::u32string host_code_points(std::string_view text) {
    std::u32string points;
    const bool utf8 = locale_is_utf8_or_none();
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t point = 0;
        std::size_t length = 0;
        if (utf8) {
            // The locale may be plain ASCII, whose decoder refuses UTF-8.
            const auto lead = static_cast<unsigned char>(text.front());
            const std::size_t need = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            // Keeps the payload bits of the lead: C3 A9 needs 2 bytes, so C3h & 1Fh gives 3, and
            // (3 << 6) | 29h gives E9h.
            char32_t value = need == 1 ? lead : lead & (0x3F >> (need - 1));
            length = need <= text.size() && lead >= 0xC0 ? need : 1;
            for (std::size_t i = 1; i < length; ++i) {
                const auto next = static_cast<unsigned char>(text[i]);
                // A broken sequence gives up only its lead byte: length 1 ends the loop and
                // differs from `need`, and the next round starts at the following byte.
                if ((next & 0xC0) != 0x80) length = 1;
                value = (value << 6) | (next & 0x3F);
            }
            point = static_cast<wchar_t>(length == need ? value : lead);
        } else {
            length = std::mbrtowc(&point, text.data(), text.size(), &state);
            if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
                point = static_cast<unsigned char>(text.front());
                length = 1;
                state = {};
            } else if (length == 0) {
                // mbrtowc reports a NUL as length 0; without one byte of progress the loop would
                // never end.
                length = 1;
            }
        }
        points.push_back(static_cast<char32_t>(point));
        text.remove_prefix(length);
    }
    return points;
}

char32_t folded(char32_t point) {
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(point)));
}

}  // namespace

void use_host_locale() {
    std::setlocale(LC_CTYPE, "");
}

std::string host_text_from_cp437(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        append_in_locale(text, cp437_glyph(static_cast<std::uint8_t>(byte)));
    return text;
}

bool same_text_ignoring_case(std::string_view host_text, std::string_view cp437_bytes) {
    const std::u32string points = host_code_points(host_text);
    // Each CP437 byte is one glyph, so the number of code points, not of host bytes, must match.
    if (points.size() != cp437_bytes.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (folded(points[i]) != folded(cp437_glyph(static_cast<std::uint8_t>(cp437_bytes[i]))))
            return false;
    }
    return true;
}

}  // namespace tarno::machine
