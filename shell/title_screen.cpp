/*
 * Paints the title screen from constant texts, waits for one key and clears the screen again. The
 * logo block is placed row by row, and the lines under it simply follow the cursor, so their
 * position depends on the block's sixteen rows and on which calls end their line. The colours are
 * set before each part because text and clearing take the ones in force.
 */
#include "shell/title_screen.h"

#include <string>
#include <string_view>

#include "console/dos_colours.h"
#include "console/version.h"
#include "shell/double_frame.h"

namespace tarno::shell {

using namespace console::colour;

namespace {

// Rows 1..16 from column 7: a disk-and-boot logo beside block lettering, with
// the maker's address lines at the left of rows 12, 14 and 16.
constexpr std::string_view identification_block[16] = {
    "",
    "   \xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC      \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB  "
    "\xDB\xDB\xDB\xDB\xDB   \xDB\xDB\xDB\xDB\xDB\xDB   \xDB\xDB\xDB   \xDB\xDB   "
    "\xDB\xDB\xDB\xDB\xDB",
    "   \xDB \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF \xDB         \xDB\xDB    \xDB\xDB   \xDB\xDB  "
    "\xDB\xDB   \xDB\xDB  \xDB\xDB\xDB\xDB  \xDB\xDB  \xDB\xDB   \xDB\xDB",
    "   \xDB \xB3 \xFE\xFE\xFE\xFE \xB3 \xDB         \xDB\xDB    \xDB\xDB\xDB\xDB\xDB\xDB\xDB  "
    "\xDB\xDB\xDB\xDB\xDB\xDB   \xDB\xDB \xDB\xDB \xDB\xDB  \xDB\xDB   \xDB\xDB",
    "   \xDB \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9 \xDB         \xDB\xDB    \xDB\xDB   \xDB\xDB  "
    "\xDB\xDB  \xDB\xDB   \xDB\xDB  \xDB\xDB\xDB\xDB  \xDB\xDB   \xDB\xDB",
    "   \xDB   \xDC\xDC\xDC\xDC   \xDB         \xDB\xDB    \xDB\xDB   \xDB\xDB  \xDB\xDB   "
    "\xDB\xDB  \xDB\xDB   \xDB\xDB\xDB   \xDB\xDB\xDB\xDB\xDB",
    "   \xDB   \xDB\xDB\xDB\xDB   \xDB",
    "   \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF      "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "                     \xFE  twenty configurations, one key to boot  \xFE",
    "",
    "",
    "Tarno Software Workshop",
    "",
    "Harbour Lane 4",
    "",
    "Linden Bay",
};

// The two spaces at the end separate it from the product title, which is printed on the same line.
constexpr std::string_view maker_name = "Tarno Software Workshop  ";
constexpr std::string_view product_title = "Tarno";
// The compiler joins the two adjacent literals, so TARNO_VERSION has to be a string literal; the
// leading space parts it from the title.
constexpr std::string_view version = " " TARNO_VERSION;
constexpr std::string_view description =
    "The boot configuration manager: twenty CONFIG.SYS and AUTOEXEC.BAT pairs.";
constexpr std::string_view notice = "Free to use and to share. Keep a copy of your start-up files.";
constexpr std::string_view box_line_1 =
    "  F10 rewrites c:\\config.sys and c:\\autoexec.bat and restarts the machine.";
constexpr std::string_view box_line_2 =
    "  Alt+1..Alt+0 act as F1..F10, at the menu Esc then a digit too.  F5: help.";

constexpr std::string_view title_prompt = "Press Any Key to Continue";

}  // namespace

void show_title_screen(console::Console& console) {
    console.set_colours(bright_white, blue);
    console.clear_screen();
    // Rows count from 1 and the array from 0, hence row - 1. The cursor is placed anew for each
    // row because a finished line would not leave it at column 7.
    for (int row = 1; row <= 16; ++row) {
        console.place_cursor(row, 7);
        console.print_text(identification_block[row - 1], true);
    }
    console.set_colours(white, blue);
    // Row 17 stays blank. The names then share row 18, the description and the notice take 19 and
    // 20, and the frame starts on 21, so a line added here pushes the frame towards the prompt's
    // row.
    console.print_text("", true);
    console.print_text(maker_name, false);
    console.set_colours(yellow, blue);
    console.print_text(product_title, false);
    console.set_colours(white, blue);
    console.print_text(version, true);
    console.set_colours(bright_white, blue);
    console.print_text(description, true);
    console.set_colours(white, blue);
    console.print_text(notice, true);

    console.set_colours(bright_white, blue);
    console.print_text(frame_top_line(), true);
    draw_frame_side_row(console, box_line_1);
    draw_frame_side_row(console, box_line_2);
    console.print_text(frame_bottom_line(), false);

    // The prompt is 25 characters long, so from column 27 it ends in column 51, about the middle
    // of an 80-column row.
    console.place_cursor(25, 27);
    console.print_text(title_prompt, false);
    console.set_colours(white, blue);
    console.wait_for_key();
    // Set before clearing, so that the cleared screen takes these colours and not the title's
    // blue.
    console.set_colours(black, white);
    console.clear_screen();
}

}  // namespace tarno::shell
