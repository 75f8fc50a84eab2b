#pragma once
// The parameters of an SGR sequence (ESC [ ... m) applied to a rendition: any
// type with foreground and background (terminal colour numbers, -1 for the
// terminal's default, -2 for a direct colour) and the flags bold, blink,
// underline and reverse. For reading back what a terminal was told.

#include <string_view>
#include <vector>

namespace tarno::testing {

// False when a code was none of those.
template <class Rendition>
bool apply_sgr(std::string_view parameters, Rendition& state) {
    std::vector<int> codes;
    std::size_t at = 0;
    for (;;) {
        int value = 0;
        while (at < parameters.size() && parameters[at] >= '0' && parameters[at] <= '9')
            value = value * 10 + (parameters[at++] - '0');
        codes.push_back(value);
        if (at >= parameters.size()) break;
        ++at;  // the separator, ';' or ':'
    }
    bool known = true;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            state = Rendition{};
        } else if (code == 1 || code == 22) {
            state.bold = code == 1;
        } else if (code == 4 || code == 24) {
            state.underline = code == 4;
        } else if (code == 5 || code == 25) {
            state.blink = code == 5;
        } else if (code == 7 || code == 27) {
            state.reverse = code == 7;
        } else if (code >= 30 && code <= 37) {
            state.foreground = code - 30;
        } else if (code == 39) {
            state.foreground = -1;
        } else if (code >= 40 && code <= 47) {
            state.background = code - 40;
        } else if (code == 49) {
            state.background = -1;
        } else if (code >= 90 && code <= 97) {
            state.foreground = code - 90 + 8;
        } else if (code >= 100 && code <= 107) {
            state.background = code - 100 + 8;
        } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? state.foreground : state.background) = codes[i + 2];
            i += 2;
        } else if ((code == 38 || code == 48) && i + 1 < codes.size() && codes[i + 1] == 2) {
            (code == 38 ? state.foreground : state.background) = -2;
            i += 4;
        } else {
            known = false;
        }
    }
    return known;
}

}  // namespace tarno::testing
