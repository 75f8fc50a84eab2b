// The main menu built headless from a 20-line menu file: header, prompt,
// entries and legend as a picture.

#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/function_table.h"
#include "machine/devices/run_end.h"
#include "support/headless_run.h"
#include "support/run_error.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

using machine::make_attribute;

// The array parameter is really a pointer, so the loop trusts the caller for exactly 20 strings.
// An empty name still gives its bare line end, which keeps each later name on the line of its own
// slot.
std::string menu_file_of(const std::string names[20]) {
    std::string file;
    for (int i = 0; i < 20; ++i) file += names[i] + "\r\n";
    return file;
}

// googletest makes a new fixture for each test, so the drive, keyboard, screen and menu state
// start fresh and no test sees another's keys or files.
class MainMenuTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    // The menu file must be on the drive before the build reads it. The build is expected to leave
    // by ScriptEnd, not by returning; the exception is caught here, so a test can go on to look at
    // the screen, the state and the keys left over.
    void build(const std::string& menu_file) {
        run.c_drive.write("bootmenu.cfg", menu_file);
        EXPECT_THROW(shell::build_main_menu(*run.console, state, app::menu_functions()),
                     machine::ScriptEnd);
    }
    // Rows and columns count from 1, so (1, 1) is the top left corner.
    std::uint8_t attribute(int row, int column) const { return run.cell(row, column).attribute; }
};

// Lengths are mixed to pin the centring down. In the picture below a half column goes to the even
// one: Four would start at column 21.5 and stands at 22, Six666 at 20.5 and stands at 20. Slot
// 14's 27 characters start right after the number's space, at column 50. The empty names show that
// a slot without a name keeps its number.
const std::string names[20] = {
    "Alpha",   "B",    "",           "Four",   "Five5", "Six666", "Seventh city",
    "Eight",   "Nine", "Tenth slot", "Eleven", "",      "",       "abcdefghijklmnopqrstuvwxyz1",
    "Fifteen", "",     "",           "",       "",      "Twenty"};

// Header and frame, prompt, the entries in their columns with each name
// centred in its field (slot 1 selected), and the key legend.
TEST_F(MainMenuTest, WholeScreenInItsColours) {
    build(menu_file_of(names));
    // The first list is the text, the second gives one letter for the colours of each cell, and
    // the third maps the letters to attributes. S, the blinking one, covers only slot 1's number
    // and name; an entry's colour stops where its name ends, not at a fixed width.
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "╔══════════════════════════════════════════════════════════════════════════════╗",
            "║                          Tarno Software Workshop                             ║",
            "║                   T A R N O   boot configuration manager                     ║",
            "║                              Tarno version 4.1                               ║",
            "║                Pick a configuration and press F10 to boot it                 ║",
            "╚══════════════════════════════════════════════════════════════════════════════╝",
            "",
            "                    m a k e  y o u r  s e l e c t i o n :",
            "",
            "      1)            Alpha                    11)           Eleven",
            "      2)              B                      12)",
            "      3)                                     13)",
            "      4)             Four                    14) abcdefghijklmnopqrstuvwxyz1",
            "      5)            Five5                    15)           Fifteen",
            "      6)           Six666                    16)",
            "      7)         Seventh city                17)",
            "      8)            Eight                    18)",
            "      9)             Nine                    19)",
            "     10)         Tenth slot                  20)           Twenty",
            "                                  num pad only",
            "╔══════╦══════╦══════╦══════╦══════╗  GET  ╔══════╦══════╦══════╦══════╦═══════╗",
            "║  F1  ║  F2  ║  F3  ║  F4  ║  F5  ║   ↑   ║  F6  ║  F7  ║  F8  ║  F9  ║  F10  ║",
            "║      ║   √  ║ edit ║ hard ║      ║  ← →  ║      ║ make ║ make ║ get  ║       ║",
            "║ DOS  ║  env ║ cfgs ║ ware ║ help ║   ↓   ║ info ║ auto ║ cfg  ║ path ║  BOOT ║",
            "╚══════╩══════╩══════╩══════╩══════╝       ╚══════╩══════╩══════╩══════╩═══════╝",
        },
        {
            "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
            "cccccccccccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccccccccccccccc",
            "ccccccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccccccc",
            "cccccccccccccccccccccccccccccccyyyyyyyyyyyyyyyyycccccccccccccccccccccccccccccccc",
            "cccccccccccccccccyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyycccccccccccccccccc",
            "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
            "bbbbbbbbbbbbbbbbbbbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbb",
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
            "bbbbSSSSSSSSSSSSSSSSSSSSSbbbbbbbbbbbbbbbbbbbcccccccccccccccccccccbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccbbbbbbbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccbbbbbbbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccbbbbbbbbbbbbbbbbbbbccccccccccccccccccccccccccccccccbbbb",
            "bbbbcccccccccccccccccccccbbbbbbbbbbbbbbbbbbbccccccccccccccccccccccbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccbbbbbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccccccbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccbbbbbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccbbbbbbbbbbbbbbbbbbbcccccccccccccccccccbbbbbbbbbbbbbbbbb",
            "bbbbcccccccccccccccccccccccbbbbbbbbbbbbbbbbbcccccccccccccccccccccbbbbbbbbbbbbbbb",
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbyyyyyyyyyyyybbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
            "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
            "wwwrrwwwwwrrwwwwwrrwwwwwrrwwwwwrrwwwwwwywwwwwwrrwwwwwrrwwwwwrrwwwwwrrwwwwwrrrwww",
            "wwwwwwwwwwwywwwwyyyywwwyyyywwwwwwwwwwwywywwwwwwwwwwwyyyywwwyyyywwwyyywwwwwwwwwww",
            "wwyyywwwwwyyywwwyyyywwwyyyywwwyyyywwwwwywwwwwyyyywwwyyyywwwyyywwwwyyyywwwwyyyyww",
            "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        },
        {{'c', make_attribute(11, 1, false)},
         {'S', make_attribute(15, 1, true)},
         {'y', make_attribute(14, 1, false)},
         {'w', make_attribute(7, 1, false)},
         {'r', make_attribute(12, 1, false)},
         {'b', make_attribute(1, 1, false)}}));
    // No key has moved the selection yet, so both selections are slot 1. The count takes in the
    // seven empty names too.
    EXPECT_EQ(state.current_selection, 1);
    EXPECT_EQ(state.previous_selection, 1);
    EXPECT_EQ(state.entry_count, 20);
}

TEST_F(MainMenuTest, KeyboardFlushDropsNineTypedKeysAndKeepsTheTenth) {
    // Ten keys, a to j, are queued before the build starts.
    for (char c = 'a'; c <= 'j'; ++c)
        run.keyboard.type_ahead(machine::character_key(static_cast<unsigned char>(c)));
    build(menu_file_of(names));
    // One key left, and that one the last typed, shows that the flush takes keys from the front of
    // the queue and stops after nine.
    EXPECT_EQ(run.console->type_ahead_size(), 1u);
    EXPECT_EQ(run.console->poll_key(), "j");
}

// This test calls the build directly, because the fixture's helper would write the menu file and
// expect ScriptEnd.
TEST_F(MainMenuTest, MissingMenuFileStopsBeforeDrawing) {
    // Black on light grey occurs nowhere in the menu's picture, so a corner cell still in these
    // colours afterwards proves that the header was not drawn.
    run.console->set_colours(0, 7);
    run.console->clear_screen();
    EXPECT_EQ(testing::run_error_of(
                  [&] { shell::build_main_menu(*run.console, state, app::menu_functions()); }),
              console::ErrorCode::file_not_found);
    EXPECT_EQ(attribute(1, 1), make_attribute(0, 7, false));
}

// The other 18 names stay empty. Slot 1's name fills columns 10 to 49 of row 10 and so covers the
// number 11) at columns 46 to 48.
TEST_F(MainMenuTest, LongNamesFollowTheFitRule) {
    std::string long_names[20];
    long_names[0] = std::string(40, 'L');   // left column: runs into the right column
    // From column 50 only 31 characters fit in an 80-column row. With 32 the whole name moves to
    // the start of the next row, while its number stays behind on row 11.
    long_names[11] = std::string(32, 'R');  // right column: does not fit, starts row 12 col 1
    build(menu_file_of(long_names));
    EXPECT_EQ(run.text(10, 10, 40), std::string(40, 'L'));
    EXPECT_EQ(run.text(12, 1, 32), std::string(32, 'R'));
    EXPECT_EQ(run.text(11, 45, 5), " 12) ");
}

}  // namespace
}  // namespace tarno
