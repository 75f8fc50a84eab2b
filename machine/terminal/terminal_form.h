#pragma once
// How the screen reaches a particular terminal: how many colours it gets, which
// glyphs (Unicode or the terminal's line-drawing set with ASCII look-alikes),
// how typed bytes are read, and whether blinking cells need a second mark
// where blink may not show.

#include <string_view>

#include "machine/terminal/terminal_colours.h"

namespace tarno::machine {

enum class GlyphSet { unicode, line_drawing };
enum class InputEncoding { utf8, latin1 };

// What the user asked for on the command line or in the environment.
struct TerminalChoices {
    bool no_colour = false;  // --no-color, or NO_COLOR set and not empty
    bool ascii = false;      // --ascii
};

struct TerminalForm {
    ColourDepth depth = ColourDepth::monochrome;
    GlyphSet glyphs = GlyphSet::line_drawing;
    InputEncoding input = InputEncoding::latin1;
    // Blinking cells are also underlined: the selection in the main menu
    // blinks, and it must be seen even where the terminal shows no blink.
    bool underline_blink = true;
};

// What the terminal offers, as terminfo and the locale tell.
struct TerminalTraits {
    ColourDepth depth = ColourDepth::monochrome;
    bool utf8_locale = false;    // the locale's codeset is UTF-8
    bool utf8_terminal = false;  // terminfo says the terminal always takes UTF-8 (U8)
    std::string_view type;       // TERM
};

TerminalForm choose_form(const TerminalTraits& traits, const TerminalChoices& choices);

}  // namespace tarno::machine
