/*
 * Converts text between code page 437 and the locale's encoding, and compares names across the
 * two. Each conversion first asks which character set LC_CTYPE has now: UTF-8 and plain ASCII take
 * the UTF-8 path, others go through the C library's multibyte functions. A program starts in the C
 * locale, so use_host_locale has to run before the first conversion for the user's encoding to
 * count.
 */
#include "machine/host/host_text.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <optional>

#include "machine/host/cp437.h"

namespace tarno::machine {

namespace {

// Plain ASCII is what a process has that was given no locale: UTF-8 then.
bool locale_is_utf8_or_none() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
           std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

// A character in the locale's multibyte encoding, which is not UTF-8.
void append_in_locale(std::string& text, char32_t code_point) {
    char bytes[MB_LEN_MAX];
    // A fresh state for each character, so that one that failed cannot disturb the next.
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
    if (length == static_cast<std::size_t>(-1))
        text += '?';
    else
        text.append(bytes, length);
}

}  // namespace

std::optional<std::string> cp437_from_host(std::string_view text) {
    if (locale_is_utf8_or_none()) {
        Cp437Text converted = cp437_text(text);
        if (converted.refused_at) return std::nullopt;
        return std::move(converted.bytes);
    }
    std::string bytes;
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t point = 0;
        const std::size_t length = std::mbrtowc(&point, text.data(), text.size(), &state);
        // -1 is an invalid sequence, -2 one that the end of the text cuts off; neither gives a
        // partial result.
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2))
            return std::nullopt;
        const std::optional<std::uint8_t> byte = cp437_character(static_cast<char32_t>(point));
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        // mbrtowc returns 0 for a NUL character; one byte is still dropped, or the loop would
        // never move on.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return bytes;
}

std::u32string folded_cp437(std::string_view cp437_bytes) {
    std::u32string folded;
    // Folding works on glyphs, not bytes, as letters past ASCII have their cases at unrelated
    // codes: 0x8E (Ä) and 0x84 (ä). Which of them towlower folds depends on LC_CTYPE.
    for (const char byte : cp437_bytes)
        folded += static_cast<char32_t>(
            std::towlower(static_cast<wint_t>(cp437_glyph(static_cast<std::uint8_t>(byte)))));
    return folded;
}

void use_host_locale() {
    std::setlocale(LC_CTYPE, "");
}

std::string host_text_from_cp437(std::string_view bytes) {
    std::string text;
    const bool utf8 = locale_is_utf8_or_none();
    for (const char byte : bytes) {
        const char32_t glyph = cp437_glyph(static_cast<std::uint8_t>(byte));
        if (utf8)
            append_utf8(text, glyph);
        else
            append_in_locale(text, glyph);
    }
    return text;
}

bool same_text_ignoring_case(std::string_view host_text, std::string_view cp437_bytes) {
    const std::optional<std::string> bytes = cp437_from_host(host_text);
    // A host text that code page 437 cannot hold matches nothing.
    return bytes && folded_cp437(*bytes) == folded_cp437(cp437_bytes);
}

}  // namespace tarno::machine
