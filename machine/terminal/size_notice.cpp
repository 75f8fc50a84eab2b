#include "machine/terminal/size_notice.h"

#include <algorithm>
#include <string_view>

namespace tarno::machine {

namespace {

// The text broken at blanks into lines of at most `width` characters; a word
// longer than a line is cut.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word.substr(0, width);
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> size_notice_lines(int columns, int rows) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    const auto height = static_cast<std::size_t>(std::max(rows, 1));
    // Remedies that need no other program; each short enough for one row of
    // 80 columns, so that no command is split.
    const std::string paragraphs[] = {
        "Tarno needs a terminal of at least 80x25; this one is " + std::to_string(columns) + "x" +
            std::to_string(rows) + ".",
        "Enlarge the window, or set 80x25 in the terminal's own settings.",
        "Before Tarno starts, xterm, VTE, konsole and others take: printf '\\e[8;25;80t'",
        "Under tmux: set -g status off, or a taller window (its status line takes a row).",
        "Keys are ignored until then."};
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        for (std::string& line : wrapped(paragraph, width)) {
            if (lines.size() == height) return lines;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace tarno::machine
