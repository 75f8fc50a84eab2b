#pragma once
// Code page 437 on a terminal without Unicode: the letter of the terminal's
// line-drawing set (terminfo acsc, as curses names them) where the byte is a
// line, block or symbol of that set, and a printable ASCII look-alike for
// every byte.

#include <cstdint>

namespace tarno::machine {

// The acsc letter ('q' horizontal line, 'l' upper left corner, ...) or 0.
char line_drawing_letter(std::uint8_t byte);

// The nearest printable ASCII character: '+' for corners, '=' for a double
// horizontal line, 'e' for e acute, and so on.
char ascii_look_alike(std::uint8_t byte);

}  // namespace tarno::machine
