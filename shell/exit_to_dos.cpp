/*
 * Reads one item from the start of config.sys, shows it in white on black under a heading, and
 * leaves the cursor where the DOS prompt should follow before ending the program.
 */
#include "shell/exit_to_dos.h"

#include <string>
#include <string_view>

#include "console/dos_colours.h"

namespace tarno::shell {

using namespace console::colour;

namespace {
constexpr std::string_view heading = "The current configuration level is for:";
}

void exit_to_dos(console::Console& console) {
    console.set_colours(white, black);
    console.clear_screen();
    console.open_file("c:\\config.sys", 1, console::FileMode::read);
    // Takes the first item and no other, so the level line has to stand first in the file.
    const std::string level_line = console.read_item(1);
    console.clear_screen();
    console.place_cursor(10, 20);
    console.print_text(heading, true);
    console.place_cursor(14, 30);
    console.print_text(level_line, true);
    console.close_file({1});
    // DOS writes its prompt from row 24.
    console.place_cursor(23, 1);
    console.print_text("", true);
    console.end_program();
}

}  // namespace tarno::shell
