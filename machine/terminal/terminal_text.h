#pragma once
// The last screen as plain lines with SGR colour codes, printed into the normal
// terminal when the program gives it back, so that the final screen stays
// readable above the shell's prompt.

#include <string>

#include "machine/devices/screen_image.h"
#include "machine/terminal/terminal_form.h"

namespace tarno::machine {

// Rows 1 up to the row above the cursor, and further down to the last row that
// shows anything (a character, or a blank in a colour), each ending in an
// attribute reset and CR LF, but for the bottom row, which ends in the reset
// alone. Trailing blanks on the default black background are left out. The DOS default, light
// grey on black, is the terminal's own default colours; glyphs outside ASCII
// are written in UTF-8 for the Unicode form, as look-alikes otherwise.
std::string final_screen_text(const ScreenImage& image, const TerminalForm& form);

}  // namespace tarno::machine
