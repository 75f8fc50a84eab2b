#include "machine/host/visible_text.h"

#include <cstdint>
#include <cstdio>

#include "machine/host/utf8.h"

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
    const auto [point, length] = decode_utf8(text, 0);
    // One byte at or past 0x80 is no character; U+0080..U+009F are the C1 controls.
    if (length == 1 || point <= 0x9f) return 0;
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
