#include "machine/visible_text.h"

#include <cstdint>
#include <cstdio>

namespace tarno::machine {

namespace {

void append_escape(std::string& out, std::uint8_t byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

// The length of the UTF-8 character at the start of `text` when it is a whole,
// shortest-form one that is no control; 0 otherwise.
std::size_t printable_character(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        point = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        point = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        point = point << 6 | (next & 0x3f);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < shortest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    if (point <= 0x9f) return 0;  // a C1 control
    return length;
}

}  // namespace

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        std::size_t length = 1;
        if (byte >= 0x20 && byte < 0x7f) {
            out += text[0];
        } else if (byte >= 0x80 && (length = printable_character(text)) > 0) {
            out.append(text.substr(0, length));
        } else {
            // A C1 control in UTF-8 shows both its bytes, one after the other.
            append_escape(out, byte);
            length = 1;
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace tarno::machine
