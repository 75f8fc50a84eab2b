/*
 * Leaves a text of plain characters alone and quotes any other, the empty text included, which
 * would otherwise vanish from the command line.
 */
#include "machine/host/shell_word.h"

#include <string_view>

namespace tarno::machine {

std::string shell_word(const std::string& text) {
    constexpr std::string_view plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./+,:=@%";
    if (!text.empty() && text.find_first_not_of(plain) == std::string::npos) return text;
    std::string quoted = "'";
    // No escape works between single quotes, so a quote closes them, stands escaped, and reopens
    // them: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace tarno::machine
