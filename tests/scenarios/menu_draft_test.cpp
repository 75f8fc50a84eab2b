// Start-up takes a menu draft left alone by a cut-off rewrite as the menu file,
// silently, and leaves everything as it is otherwise.

#include <gtest/gtest.h>

#include "app/run_session.h"
#include "machine/run_end.h"
#include "support/editing_run.h"

namespace tarno {
namespace {

// Starts, leaves the title screen and idles at the main menu.
void start_to_menu(testing::EditingRun& run) {
    run.keyboard.press(machine::character_key(' '));
    EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
}

class MenuDraftTest : public ::testing::Test {
protected:
    // The same start with the menu file alone.
    testing::EditingRun plain;
    MenuDraftTest() {
        plain.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        start_to_menu(plain);
    }
};

TEST_F(MenuDraftTest, ADraftWithoutAMenuFileBecomesTheMenuFile) {
    testing::EditingRun run;
    run.c_drive.write("bootmenu.tmp", testing::numbered_menu(20));
    start_to_menu(run);
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
    EXPECT_EQ(run.console->screen().cells, plain.console->screen().cells);
}

TEST_F(MenuDraftTest, AMenuFileBesideADraftIsKeptAndNothingIsShown) {
    testing::EditingRun run;
    run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
    run.c_drive.write("bootmenu.tmp", "half a dr");
    start_to_menu(run);
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    EXPECT_EQ(run.c_drive.read("bootmenu.tmp"), "half a dr");
    EXPECT_EQ(run.console->screen().cells, plain.console->screen().cells);
}

}  // namespace
}  // namespace tarno
