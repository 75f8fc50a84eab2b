#pragma once
// The hardware report of the default machine with drive C: fixed at 512-byte
// sectors, 4 to a cluster, 10405 clusters of which 2919 free, as the report
// and the F4 scenario expect it: rows 1 to 12 (the figures, the keyboard, the
// drive question answered with 1 or more and drive C:'s line), the rows that
// follow, and the key pause at row 25. Values in yellow, labels in light cyan,
// the question's answer bright white and blinking, all on blue.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "console/dos_colours.h"
#include "machine/devices/screen_image.h"
#include "support/colour_map.h"
#include "support/screen_picture.h"

namespace tarno::testing {

// The screen with `following` from row 13 on.
inline ScreenLines default_hardware_screen(std::initializer_list<std::string> following) {
    ScreenLines screen = {
        "", "   System memory.............  640k ram        Floppy disk drives........ 2",
        "", "   Hard disk drives.......... 1                Parallel printer ports.... 1",
        "", "   RS-232C serial ports...... 2                no game port",
        "", "   Video type................ color graphics   MS-DOS Version:    6. 22",
        "", "You have an Enhanced Keyboard          How many logical drives do you have ?",
        "", "Drive C: Capacity =  21,309,440  In Use  =  15,331,328  Available =   5,978,112",
    };
    std::size_t row = 12;
    for (const std::string& line : following) screen[row++] = line;
    screen[24] = "                            Press a key to continue";
    return screen;
}

// The colours of rows 1 to 12; the rows after them are light cyan.
inline ColourMap default_hardware_colours() {
    return ColourMap('c')
        .at(2, 30, "yyyyyyyyyy")
        .at(2, 74, "yyy")
        .at(4, 30, "yyy")
        .at(4, 74, "yyy")
        .at(6, 30, "yyy")
        .at(8, 30, 15, 'y')
        .at(8, 66, "yyyyyy")
        .at(10, 13, "yyyyyyyy")
        .at(10, 76, "B")
        .at(12, 1, "yyyyyyyyy");
}

inline ColourKey hardware_report_key() {
    using namespace console::colour;
    return {{'c', machine::make_attribute(light_cyan, blue, false)},
            {'y', machine::make_attribute(yellow, blue, false)},
            {'B', machine::make_attribute(bright_white, blue, true)}};
}

}  // namespace tarno::testing
