/*
 * Scans a file's bytes for bare LF line ends and for UTF-8, and from that either converts the text
 * or words the warnings. dos_text and text_form_warnings both ask text_form first, so they agree
 * on what a file is. The UTF-8 verdict covers the whole text: one byte that does not decode makes
 * it count as code page 437.
 */
#include "app/text_form.h"

#include "machine/host/cp437.h"
#include "machine/host/utf8.h"

namespace tarno::app {

namespace {

// The first word that holds a character past ASCII.
std::string_view first_non_ascii_word(std::string_view bytes) {
    // The caller asks only when form.utf8 is set, so there is a byte past ASCII for this to stop
    // on.
    std::size_t at = 0;
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    // The ends are all ASCII and so never cut a UTF-8 sequence. In "CD C:\Düsseldorf" the search
    // back from "ü" stops at the backslash, and the word is "Düsseldorf".
    constexpr std::string_view ends = " \t\r\n,;=\\:";
    const std::size_t before = bytes.find_last_of(ends, at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    // A word that runs to the end of the text gives npos, which min turns into the size.
    const std::size_t end = std::min(bytes.find_first_of(ends, at), bytes.size());
    return bytes.substr(start, end - start);
}

// What a PC screen shows for the bytes, in UTF-8.
std::string as_cp437(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        machine::append_utf8(text, machine::cp437_glyph(static_cast<std::uint8_t>(byte)));
    return text;
}

}  // namespace

TextForm text_form(std::string_view bytes) {
    TextForm form;
    bool past_ascii = false, all_utf8 = true;
    for (std::size_t at = 0; at < bytes.size();) {
        // An LF as the very first byte has no CR before it and counts too.
        if (bytes[at] == '\n' && (at == 0 || bytes[at - 1] != '\r')) form.lf_only = true;
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        past_ascii = true;
        const auto [point, length] = machine::decode_utf8(bytes, at);
        // Length 1 marks a byte that does not decode. A genuine U+FFFD in the text takes three
        // bytes and does not spoil the verdict.
        if (point == machine::replacement_character && length == 1) all_utf8 = false;
        at += length;
    }
    // Pure ASCII reads the same in both encodings, so it is not reported as UTF-8.
    form.utf8 = past_ascii && all_utf8;
    return form;
}

std::string dos_text(std::string_view bytes) {
    const bool utf8 = text_form(bytes).utf8;
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        // Only a bare LF gets a CR: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (bytes[at] == '\n' && (at == 0 || bytes[at - 1] != '\r')) text += '\r';
        // Text that is not UTF-8 keeps its bytes past ASCII as they are, being taken for code page
        // 437 already.
        if (!utf8 || static_cast<unsigned char>(bytes[at]) < 0x80) {
            text += bytes[at++];
            continue;
        }
        const auto [point, length] = machine::decode_utf8(bytes, at);
        const std::optional<std::uint8_t> byte = machine::cp437_character(point);
        // A whole sequence becomes one byte: the three bytes of "€", which the code page lacks,
        // give a single "?".
        text += byte ? static_cast<char>(*byte) : '?';
        at += length;
    }
    return text;
}

std::vector<std::string> text_form_warnings(std::string_view shown, std::string_view bytes,
                                            FixBy fix) {
    const TextForm form = text_form(bytes);
    const bool by_option = fix == FixBy::convert_option;
    std::vector<std::string> warnings;
    if (form.lf_only)
        warnings.push_back(
            std::string(shown) +
            ": its lines end in LF alone, so DOS reads them as one (\"OneTwoThree\"); " +
            (by_option ? "tarno --init --convert writes it with CR LF line ends, keeping the "
                         "original"
                       : "write it with CR LF line ends, as unix2dos does"));
    if (form.utf8) {
        const std::string_view word = first_non_ascii_word(bytes);
        warnings.push_back(
            std::string(shown) + ": it is UTF-8, not code page 437 (\"" + std::string(word) +
            "\" shows as \"" + as_cp437(word) + "\" and matches nothing typed); " +
            (by_option ? "tarno --init --convert writes it in code page 437, keeping the "
                         "original"
                       : "convert it, as iconv -f UTF-8 -t CP437 does"));
    }
    return warnings;
}

}  // namespace tarno::app
