// The main menu on a real terminal: its colours, the arrows, F10 and F1.

#include <gtest/gtest.h>

#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

// Terminal colours of the DOS colours the menu uses.
constexpr int blue = 4, light_grey = 7, light_red = 9, yellow = 11, light_cyan = 14,
              bright_white = 15;

// The order of the names gives the slots: Games is the third line, so its set is syscfg.003 and
// sysexec.003. CONFIG.SYS starts with Standard's label, so finding Games there later proves that
// the run replaced it.
void prepare_machine(const TempFolder& c) {
    std::string menu;
    for (const char* name : {"Standard", "Windows", "Games", "Network"})
        menu += std::string(name) + "\r\n";
    c.write("bootmenu.cfg", menu);
    c.write("syscfg.003", "*      Games\r\nFILES=20\r\n");
    c.write("sysexec.003", ":      Games\r\nPATH C:\\GAMES\r\n");
    c.write("CONFIG.SYS", "*      Standard\r\n");
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(MenuTest, MainMenuTextAndColours) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    // One copy serves every check below, so they all judge the same moment. It is taken only after
    // open_menu has seen the selected entry blink.
    const PaneScreen screen = run.session().screen();
    EXPECT_EQ(screen.text(1, 1, 2), "\u2554\u2550");
    EXPECT_EQ(screen.at(1, 1).shown_foreground(), light_cyan);
    EXPECT_EQ(screen.text(8, 20, 39), " m a k e  y o u r  s e l e c t i o n : ");
    EXPECT_EQ(screen.at(8, 21).shown_foreground(), light_grey);
    EXPECT_EQ(screen.text(10, 5, 5), "  1) ");
    EXPECT_EQ(screen.text(10, 20, 8), "Standard");
    EXPECT_TRUE(screen.at(10, 20).blink);
    EXPECT_EQ(screen.at(10, 20).shown_foreground(), bright_white);
    // Rows count from 1 and entry 1 stands on row 10, so the third entry, Games, is on row 10 + 2
    // = 12. It is not selected, hence light cyan and no blink.
    EXPECT_EQ(screen.text(12, 21, 5), "Games");
    EXPECT_FALSE(screen.at(12, 21).blink);
    EXPECT_EQ(screen.at(12, 21).shown_foreground(), light_cyan);
    // Entry 11 shares row 10 with entry 1, and its number is expected although only four names
    // were written.
    EXPECT_EQ(screen.text(10, 45, 5), " 11) ");
    EXPECT_EQ(screen.text(20, 35, 12), "num pad only");
    EXPECT_EQ(screen.at(20, 35).shown_foreground(), yellow);
    EXPECT_EQ(screen.text(22, 4, 2), "F1");
    EXPECT_EQ(screen.at(22, 4).shown_foreground(), light_red);
    EXPECT_EQ(screen.text(24, 75, 4), "BOOT");
    EXPECT_EQ(screen.at(24, 75).shown_foreground(), yellow);
    EXPECT_EQ(screen.at(22, 1).shown_foreground(), light_grey);
    EXPECT_EQ(screen.text(25, 80, 1), "\u255D");
    for (int row : {1, 10, 25}) EXPECT_EQ(screen.at(row, 40).background, blue) << row;
}

// Down moves the highlight: exactly the two entries change.
TEST_F(MenuTest, AnArrowRedrawsExactlyTwoEntries) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    const PaneScreen before = run.session().screen();
    run.session().send_keys({"Down"});
    // Column 7 holds the digit of the entry's number, as in "  1) " starting at column 5. Waiting
    // for it to blink on row 11 makes sure the second copy is taken after the key had its effect.
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.at(11, 7).blink; }));
    const PaneScreen after = run.session().screen();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const PaneCell& a = before.at(row, column);
            const PaneCell& b = after.at(row, column);
            // Glyph, foreground and blink are compared; the background is not part of this test.
            const bool same = a.glyph == b.glyph && b.looks_foreground(a.shown_foreground()) &&
                              b.looks_blinking(a.blink);
            // These rows hold the old and the new selection, which are meant to differ, so the
            // loops below check them against fixed values instead.
            if (row == 10 || row == 11) continue;
            EXPECT_TRUE(same) << "row " << row << " column " << column;
        }
    }
    // The entry left behind must look like any unselected one again, over its number and its name
    // alike.
    for (int column = 5; column <= 25; ++column) {
        EXPECT_TRUE(after.at(10, column).looks_blinking(false)) << column;
        EXPECT_TRUE(after.at(10, column).looks_foreground(light_cyan)) << column;
    }
    for (int column = 5; column <= 24; ++column) {
        EXPECT_TRUE(after.at(11, column).looks_blinking(true)) << column;
        EXPECT_TRUE(after.at(11, column).looks_foreground(bright_white)) << column;
    }
}

// Slot 3 by the arrows, F10: the machine's start-up files are slot 3's. A new
// run's F1 then shows its label line.
TEST_F(MenuTest, BootSlotThreeThenExitShowsItsLabelLine) {
    TarnoRun boot(prepare_machine);
    ASSERT_TRUE(boot.open_menu()) << boot.session().screen().dump();
    // The selection starts on slot 1, row 10, so two steps lead to row 12, which is slot 3. The
    // wait below confirms this before F10 acts on the selection.
    for (int i = 0; i < 2; ++i) boot.session().send_keys({"Down"});
    ASSERT_TRUE(boot.session().wait_for([](const PaneScreen& s) { return s.at(12, 7).blink; }));
    boot.session().send_keys({"F10"});
    // status() waits for the session to end, so it has to come before the files are read.
    EXPECT_EQ(boot.status(), 0);
    EXPECT_EQ(boot.folder().read("CONFIG.SYS"), "*      Games\r\nFILES=20\r\n");
    EXPECT_EQ(boot.folder().read("autoexec.bat"), ":      Games\r\nPATH C:\\GAMES\r\n");

    // The lambda runs inside the constructor, while boot still exists, so capturing by reference
    // is enough. prepare_machine must go first, because it writes Standard's CONFIG.SYS, which the
    // booted one then overwrites.
    TarnoRun exit([&](const TempFolder& c) {
        prepare_machine(c);
        c.write("CONFIG.SYS", boot.folder().read("CONFIG.SYS"));
    });
    ASSERT_TRUE(exit.open_menu()) << exit.session().screen().dump();
    exit.session().send_keys({"F1"});
    EXPECT_EQ(exit.status(), 0);
    const PaneScreen text = exit.session().screen(true);
    EXPECT_TRUE(text.contains("The current configuration level is for:")) << text.dump();
    // The leading blanks are part of the match, so the indentation is checked along with the
    // label.
    EXPECT_TRUE(text.contains("                             *      Games")) << text.dump();
}

}  // namespace
}  // namespace tarno::testing
