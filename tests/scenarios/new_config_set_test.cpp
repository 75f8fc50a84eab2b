// F8: the new CONFIG.SYS set file with its label line, and the entry loop with
// its prompts from row 5, scrolling from the 22nd line on.

#include "editing/new_config_set.h"

#include <gtest/gtest.h>

#include "app/run_session.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "support/editing_run.h"

namespace tarno {
namespace {

using machine::make_attribute;

class NewConfigSetTest : public ::testing::Test {
protected:
    testing::EditingRun run;

    NewConfigSetTest() {
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("syscfg.006", "*      Slot 6\r\nOLD=1\r\n");
    }
    void new_set() { editing::new_config_set(*run.console, 6); }
};

TEST_F(NewConfigSetTest, KeptNameAndTwoLines) {
    run.answer({"n", "DEVICE=C:\\DOS\\HIMEM.SYS", "FILES=30", ""});
    new_set();
    EXPECT_EQ(run.c_drive.read("syscfg.006"),
              "*      Slot 6\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\n");
    EXPECT_FALSE(run.c_drive.exists("templine"));
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    EXPECT_EQ(run.text(2, 20, 32), "enter your config.sys parameters");
    EXPECT_EQ(run.text(3, 20, 33), "[enter] alone will end your input");
    EXPECT_EQ(run.text(5, 1, 35), std::string(9, ' ') + "> DEVICE=C:\\DOS\\HIMEM.SYS ");
    EXPECT_EQ(run.text(6, 10, 11), "> FILES=30 ");
    EXPECT_EQ(run.text(7, 10, 3), ">  ");
    // The dialog's colours, name kept: white on blue.
    EXPECT_EQ(run.cell(5, 10).attribute, make_attribute(15, 1, false));
    EXPECT_EQ(run.cell(1, 1).attribute, make_attribute(15, 1, false));
}

TEST_F(NewConfigSetTest, EnterAtTheFirstPromptLeavesTheLabelLineAlone) {
    run.answer({"", ""});
    new_set();
    EXPECT_EQ(run.c_drive.read("syscfg.006"), "*      Slot 6\r\n");
}

TEST_F(NewConfigSetTest, ANewNameWithACommaInTheMenuAndTheLabelLine) {
    run.answer({"y", "  Net, with drivers", "LASTDRIVE=Z", "  SHELL=A.COM \"x, y\"", ""});
    new_set();
    std::string menu = testing::numbered_menu(20);
    menu.replace(menu.find("Slot 6"), 6, "\"Net, with drivers\"");  // one name in the menu
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), menu);
    EXPECT_EQ(run.c_drive.read("syscfg.006"),
              "*      Net\r\nLASTDRIVE=Z\r\n  SHELL=A.COM \"x, y\"\r\n");
    EXPECT_FALSE(run.c_drive.exists("templine"));
    EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
    // White on black after a new name.
    EXPECT_EQ(run.cell(5, 10).attribute, make_attribute(15, 0, false));
}

TEST_F(NewConfigSetTest, ThirtyLinesScrollTheEntryAreaAndAllStayInTheFile) {
    std::string expected = "*      Slot 6\r\n";
    run.answer({"n"});
    for (int n = 1; n <= 30; ++n) {
        const std::string line = "LINE" + std::to_string(n);
        run.answer({line});
        expected += line + "\r\n";
    }
    EXPECT_THROW(new_set(), machine::ScriptEnd);  // the 31st prompt waits
    run.console->close_all_files();
    EXPECT_EQ(run.c_drive.read("syscfg.006"), expected);
    EXPECT_EQ(run.text(2, 20, 32), "enter your config.sys parameters");
    EXPECT_EQ(run.text(3, 20, 33), "[enter] alone will end your input");
    for (int row = 5; row <= 24; ++row) {
        const std::string line = "> LINE" + std::to_string(row + 6) + " ";
        EXPECT_EQ(run.text(row, 10, static_cast<int>(line.size())), line) << row;
    }
    EXPECT_EQ(run.text(25, 1, 13), std::string(9, ' ') + ">   ");
    EXPECT_EQ(run.console->cursor_row(), 25);
    EXPECT_EQ(run.console->cursor_column(), 12);
}

TEST_F(NewConfigSetTest, TheTwentySecondPromptIsOnTheBottomRow) {
    run.answer({"n"});
    for (int n = 1; n <= 21; ++n) run.answer({std::string(75, static_cast<char>('a' + n % 26))});
    EXPECT_THROW(new_set(), machine::ScriptEnd);
    // Long lines show what fits their row.
    EXPECT_EQ(run.text(5, 10, 71), "> " + std::string(69, 'a' + 2));
    EXPECT_EQ(run.text(24, 10, 71), "> " + std::string(69, 'a' + 21));
    EXPECT_EQ(run.text(25, 10, 3), ">  ");
    EXPECT_EQ(run.text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(run.text(4, 1, 80), std::string(80, ' '));
}

// A function key during the entry abandons F8 with the set file closed on
// what was typed.
TEST_F(NewConfigSetTest, AFunctionKeyDuringTheEntryKeepsTheLinesTyped) {
    run.c_drive.write("syscfg.001", "old\r\n");
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press(machine::function_key(8));
    run.answer({"n", "FILES=40"});
    run.keyboard.press(machine::function_key(3));
    // BUFFERS=9 is read, then F3 takes over before it is written; the empty
    // line answers F3's question.
    run.answer({"BUFFERS=9", ""});
    EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
    EXPECT_EQ(run.c_drive.read("syscfg.001"), "*      Slot 1\r\nFILES=40\r\n");
    EXPECT_EQ(run.text(8, 20, 9), " m a k e ");
}

}  // namespace
}  // namespace tarno
