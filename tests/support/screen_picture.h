#pragma once
// Whole screens in tests: the expected screen as 25 lines of text, drawn with
// the Unicode look-alikes of code page 437 (blanks at a line's end may be left
// out), and where colours matter 25 lines of colour letters; compared in one
// call, and printed side by side, expected beside shown, when they differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machine/devices/screen_image.h"
#include "machine/host/cp437.h"

namespace tarno::testing {

using ScreenLines = std::array<std::string, machine::screen_rows>;

// The attribute each letter of a colour map stands for. A blank in an expected
// map takes any attribute; a shown attribute without a letter prints as '?'.
using ColourKey = std::map<char, std::uint8_t>;

inline std::string without_trailing_blanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The screen's text, a line per row, without the blanks at the lines' ends.
inline ScreenLines text_lines(const machine::ScreenImage& screen) {
    ScreenLines lines;
    for (int row = 1; row <= machine::screen_rows; ++row) {
        std::string line;
        for (int column = 1; column <= machine::screen_columns; ++column)
            machine::append_utf8(line, machine::cp437_glyph(screen.at(row, column).character));
        lines[static_cast<std::size_t>(row - 1)] = without_trailing_blanks(line);
    }
    return lines;
}

inline ScreenLines colour_lines(const machine::ScreenImage& screen, const ColourKey& key) {
    ScreenLines lines;
    for (int row = 1; row <= machine::screen_rows; ++row) {
        std::string& line = lines[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= machine::screen_columns; ++column) {
            const std::uint8_t attribute = screen.at(row, column).attribute;
            const auto found = std::find_if(key.begin(), key.end(), [&](const auto& entry) {
                return entry.second == attribute;
            });
            line += found == key.end() ? '?' : found->first;
        }
    }
    return lines;
}

inline bool colours_match(const std::string& expected, const std::string& shown) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char letter = i < expected.size() ? expected[i] : ' ';
        if (letter != ' ' && letter != shown[i]) return false;
    }
    return expected.size() <= shown.size();
}

// The line with blanks up to the screen's width, counted in characters.
inline std::string padded(const std::string& line) {
    const auto width =
        std::count_if(line.begin(), line.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
    return line + std::string(width < machine::screen_columns
                                  ? static_cast<std::size_t>(machine::screen_columns - width)
                                  : 0,
                              ' ');
}

// Rows side by side; '>' marks a row that differs.
inline std::string side_by_side(const ScreenLines& expected, const ScreenLines& shown,
                                const std::vector<bool>& differs) {
    std::ostringstream out;
    out << "  row  expected | shown\n";
    for (std::size_t row = 0; row < expected.size(); ++row) {
        out << (differs[row] ? '>' : ' ') << ' ' << (row + 1 < 10 ? " " : "") << row + 1 << "  "
            << padded(expected[row]) << " | " << shown[row] << '\n';
    }
    return out.str();
}

// The whole screen is the picture: its text, and the colours where a map is
// given (with the key of its letters).
inline ::testing::AssertionResult screen_is(const machine::ScreenImage& screen,
                                            const ScreenLines& expected_text,
                                            const ScreenLines& expected_colours = {},
                                            const ColourKey& key = {}) {
    const ScreenLines shown_text = text_lines(screen);
    std::vector<bool> text_differs(machine::screen_rows);
    bool same = true;
    for (std::size_t row = 0; row < shown_text.size(); ++row) {
        text_differs[row] = without_trailing_blanks(expected_text[row]) != shown_text[row];
        same = same && !text_differs[row];
    }
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!same) {
        result = ::testing::AssertionFailure()
                 << "the screen's text differs:\n"
                 << side_by_side(expected_text, shown_text, text_differs);
    }
    if (key.empty()) return result;
    const ScreenLines shown_colours = colour_lines(screen, key);
    std::vector<bool> colours_differ(machine::screen_rows);
    bool same_colours = true;
    for (std::size_t row = 0; row < shown_colours.size(); ++row) {
        colours_differ[row] = !colours_match(expected_colours[row], shown_colours[row]);
        same_colours = same_colours && !colours_differ[row];
    }
    if (same_colours) return result;
    if (same) result = ::testing::AssertionFailure();
    return result << "the screen's colours differ:\n"
                  << side_by_side(expected_colours, shown_colours, colours_differ);
}

}  // namespace tarno::testing
