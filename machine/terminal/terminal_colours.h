#pragma once
// How the sixteen DOS colours reach a terminal: the colour numbers in the
// terminal's order, and how many colours the terminal offers.

namespace tarno::machine {

// 16 colours; 8 with bold for the bright foregrounds; or none at all.
enum class ColourDepth { sixteen, eight, monochrome };

// DOS numbers blue 1 and red 4 (and cyan 3, brown 6) where ANSI has red 1 and
// blue 4; the bright half 8..15 follows the same order.
constexpr int terminal_colour(int dos_colour) {
    constexpr int low_half[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return low_half[dos_colour & 7] | (dos_colour & 8);
}

}  // namespace tarno::machine
