// Start-up takes a menu draft that a cut-off rewrite left complete as the menu
// file, removes one it left incomplete, silently, and leaves everything as it
// is otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_session.h"
#include "machine/devices/run_end.h"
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

// A rewrite writes the draft in whole lines; one killed while it wrote left
// the first lines only, one killed later (at the review) the whole draft.
// Start-up takes the whole one and removes any other, silently.
TEST_F(MenuDraftTest, ADraftBesideTheMenuFileIsTakenWholeOrRemoved) {
    std::vector<std::string> draft_lines;
    for (int n = 1; n <= 20; ++n)
        draft_lines.push_back((n == 4 ? std::string("Four") : "Slot " + std::to_string(n)) +
                              "\r\n");
    std::vector<std::string> drafts = {"half a dr"};
    std::string draft;
    for (const std::string& line : draft_lines) drafts.push_back(draft += line);
    drafts.insert(drafts.begin(), "");
    for (const std::string& left : drafts) {
        SCOPED_TRACE("draft of " + std::to_string(left.size()) + " bytes");
        testing::EditingRun run;
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("bootmenu.tmp", left);
        start_to_menu(run);
        EXPECT_EQ(run.c_drive.read("bootmenu.cfg"),
                  left == draft ? draft : testing::numbered_menu(20));
        EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
        if (left != draft) {
            EXPECT_EQ(run.console->screen().cells, plain.console->screen().cells);
        }
    }
}

// F3 renames slot 2 while F5 comes at any one look at the keyboard: wherever
// it abandons the rewrite, even between "del bootmenu.cfg" and the rename of
// the draft, the menu built afterwards finds every slot name, and the run
// never ends in the fatal error report.
TEST(MenuDraft, AFunctionKeyAnywhereInTheRewriteLeavesAMenuForTheNextBuild) {
    // F5 is scripted right after the last answer, to come at the given poll
    // (0: no F5); each help pause then takes a key.
    const auto prepare = [](testing::EditingRun& run, long f5_poll) {
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("syscfg.002", "*      Slot 2\r\n");
        run.c_drive.write("sysexec.002", ":      Slot 2\r\n");
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::extended_key(machine::scan::down, true));
        run.keyboard.press(machine::function_key(3));
        run.answer({"y", "y", "Renamed", "", ""});  // the menu file is replaced after the review
        if (f5_poll > 0) run.keyboard.press_after(f5_poll, machine::function_key(5));
        for (int pause = 0; pause < 2; ++pause) run.keyboard.press(machine::character_key(' '));
    };
    testing::EditingRun whole;
    prepare(whole, 0);
    EXPECT_THROW(app::run_session(*whole.console), machine::ScriptEnd);
    ASSERT_NE(whole.c_drive.read("bootmenu.cfg").find("Renamed"), std::string::npos);
    const long polls = whole.keyboard.polls();
    for (long poll = 1; poll <= polls; ++poll) {
        testing::EditingRun run;
        prepare(run, poll);
        try {
            app::run_session(*run.console);
            ADD_FAILURE() << "the run ended, F5 at poll " << poll << ": " << run.row_text(2);
        } catch (const machine::ScriptEnd&) {
        }
        const std::string menu = run.c_drive.read("bootmenu.cfg");
        for (int n = 1; n <= 20; ++n) {
            const std::string name = n == 2 ? "" : "Slot " + std::to_string(n) + "\r\n";
            EXPECT_NE(menu.find(name), std::string::npos) << "F5 at poll " << poll;
        }
    }
}

}  // namespace
}  // namespace tarno
