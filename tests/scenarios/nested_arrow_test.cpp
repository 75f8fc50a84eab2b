// An arrow pressed while a function shows its screen: the handler draws the two
// menu entries over it, and the function goes on in its own colours and at its
// own cursor, whenever the press comes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/function_table.h"
#include "machine/devices/run_end.h"
#include "shell/dispatch.h"
#include "support/editing_run.h"

namespace tarno {
namespace {

using machine::character_key;
using machine::function_key;

constexpr machine::KeyPress keypad_down = machine::extended_key(machine::scan::down, true);

struct Screen {
    const char* name;
    int key;                                    // the function key
    std::vector<machine::KeyPress> keys_after;  // then these, each at a wait
};

std::vector<machine::KeyPress> typed(std::string_view text) {
    std::vector<machine::KeyPress> keys;
    for (char c : text) keys.push_back(character_key(static_cast<unsigned char>(c)));
    return keys;
}

const Screen screens[] = {
    {"F6's pages", 6, typed(" ")},
    {"F4 after the drive question", 4, typed("0")},
    {"F7's picker", 7, typed(" ")},
    {"F2's grid", 2, {}},
    {"an F8 entry", 8, typed("n\rFILES=20\r")},
};

struct Outcome {
    machine::ScreenImage screen;
    long polls = 0;
    int selection = 0;
};

// Runs the menu, the function key and its keys until the script ends; the
// Down, when asked for, comes at the given device poll (or at the next wait
// before it).
Outcome run_screen(const Screen& screen, long down_at_poll = 0) {
    testing::EditingRun run;
    run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
    run.c_drive.write("paths.cfg", "c:\\\r\nc:\\DOS\r\nc:\\UTIL\r\n");
    run.keyboard.press(function_key(screen.key));
    if (down_at_poll > 0) run.keyboard.press_after(down_at_poll, keypad_down);
    for (machine::KeyPress key : screen.keys_after) run.keyboard.press(key);
    shell::ProgramState state;
    EXPECT_THROW(shell::run_dispatch_loop(
                     *run.console, state, [] {}, app::menu_functions()),
                 machine::ScriptEnd);
    return {run.console->screen(), run.keyboard.polls(), state.current_selection};
}

// The cells of the left column's first two entries, which the Down redraws.
bool in_redrawn_entries(int row, int column) {
    return (row == 10 || row == 11) && column >= 5 && column <= 40;
}

TEST(NestedArrow, TheFunctionGoesOnInItsOwnColoursAtItsOwnCursor) {
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const long menu_polls = run_screen({"the menu", 0, {}}).polls;
        const Outcome plain = run_screen(screen);
        // A Down at every stretch of the function, up to 80 of them.
        const long step = std::max(1L, (plain.polls - menu_polls) / 80);
        for (long poll = menu_polls + 1; poll <= plain.polls; poll += step) {
            SCOPED_TRACE("Down at poll " + std::to_string(poll));
            const Outcome with_down = run_screen(screen, poll);
            EXPECT_EQ(with_down.selection, 2);
            int differing = 0;
            for (int row = 1; row <= machine::screen_rows; ++row) {
                for (int column = 1; column <= machine::screen_columns; ++column) {
                    if (in_redrawn_entries(row, column)) continue;
                    if (!(with_down.screen.at(row, column) == plain.screen.at(row, column)))
                        ++differing;
                }
            }
            EXPECT_EQ(differing, 0);
            if (differing != 0) break;
        }
    }
}

}  // namespace
}  // namespace tarno
