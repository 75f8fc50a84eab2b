// F5 and F6: the stored texts a screen of 23 lines at a time, each screen
// closed by the key pause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/function_table.h"
#include "info/text_pager.h"
#include "machine/devices/run_end.h"
#include "shell/dispatch.h"
#include "support/colour_map.h"
#include "support/headless_run.h"
#include "support/screen_picture.h"
#include "texts/fixed_blocks.h"

namespace tarno {
namespace {

using machine::make_attribute;

// The prompt is 25 characters with its outer spaces, so at column 28 it fills columns 28 to 52 and
// the word Press starts in column 29.
const std::string pause_prompt = " Press a key to continue ";

// The stored lines of a block, numbered from 1.
std::vector<std::string> stored_lines(std::string_view block, int count) {
    // The expected text comes from the same stored blocks that hold the help and information
    // texts, so the checks on the information screens follow the text when its wording changes.
    console::FixedBlockReader reader(texts::fixed_blocks());
    reader.select(block);
    // One empty string takes index 0, so that stored line n is lines[n]. With a count of 199 the
    // vector has 200 elements.
    std::vector<std::string> lines(1);
    for (int i = 1; i <= count; ++i) lines.push_back(reader.read_text());
    return lines;
}

// A line may have at most 80 characters. The subtraction is unsigned, so a longer line would ask
// for a huge run of blanks; a line of exactly 80 gets none.
std::string padded(const std::string& line) {
    return line + std::string(80 - line.size(), ' ');
}

// `keys` pauses are answered; the run ends at the next one, so the screen is
// the one that pause closes.
void show_until_pause(testing::HeadlessRun& run, void (*pager)(console::Console&), int keys) {
    // The keys are queued before the pager starts. The pause that finds the queue empty raises
    // ScriptEnd, so a pager that returns too early fails the throw check, and a key it did not
    // take fails the count.
    for (int i = 0; i < keys; ++i) run.keyboard.press(machine::character_key(' '));
    EXPECT_THROW(pager(*run.console), machine::ScriptEnd);
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

// Rows 1..24 show lines first.. of the text, then blank rows; row 25 the
// prompt; every cell in the text's colours.
void expect_screen(const testing::HeadlessRun& run, const std::vector<std::string>& lines,
                   int first, int count, std::uint8_t attribute) {
    // The last information screen has first 185 and count 15: row 15 reads lines[199] and rows 16
    // to 24 must be blank. On a full screen with count 23, only row 24 is blank.
    for (int row = 1; row <= 24; ++row) {
        const std::string expected =
            row <= count ? padded(lines[static_cast<std::size_t>(first + row - 1)]) : padded("");
        EXPECT_EQ(run.row_text(row), expected) << "row " << row;
    }
    EXPECT_EQ(run.text(25, 28, 25), pause_prompt);
    // The assertion leaves this helper at the first wrong cell, so a wrong colour is reported once
    // and not up to 2000 times. The calling test still goes on.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(run.cell(row, column).attribute, attribute) << row << "," << column;
}

TEST(Pager, HelpShowsTwoScreensInBrightWhiteOnBlue) {
    const std::uint8_t bright_white_on_blue = make_attribute(15, 1, false);
    {
        // Each screen needs a run of its own, because ScriptEnd unwinds the pager and it cannot be
        // continued from there. No key leaves page 1 standing.
        testing::HeadlessRun run;
        show_until_pause(run, info::show_help, 0);
        EXPECT_TRUE(testing::screen_is(
            run.console->screen(),
            {
                "",
                "                               Tarno 4.1 Help                      Page 1 of 2",
                "",
                "    [F1]  Returns you to DOS. If your c:\\config.sys file has a header line",
                "          beginning with an asterisk (*), your current configuration type",
                "          will be echoed to the screen.",
                "",
                "    [F2]  Provides an environment check that reports, when set, the",
                "          following:  COMMAND.COM location via the SET COMSPEC parameter;",
                "          the library location via SET LIB; include library location via",
                "          SET INCLUDE; temporary storage device via SET TEMP or SET TMP;",
                "          the prompt setting via SET PROMPT; the current path via SET PATH;",
                "          and any other special environment settings for your software.",
                "",
                "    [F3]  Allows editing of existing SYSCFG.0nn and SYSEXEC.0nn files with-",
                "          out exiting Tarno41.  Also updates the BOOTMENU.CFG file.",
                "",
                "    [F4]  Makes a hardware check for amount of system memory, number of",
                "          floppy drives, hard drives, parallel ports, serial ports, and the",
                "          video type.  May not be compatible with all systems!",
                "",
                "    [F5]  Displays these Help screens.",
                "",
                "",
                "                            Press a key to continue",
            },
            testing::ColourMap('W'), {{'W', bright_white_on_blue}}));
    }
    {
        testing::HeadlessRun run;
        // One key answers the pause of page 1, so the run ends at the pause of page 2.
        show_until_pause(run, info::show_help, 1);
        EXPECT_TRUE(testing::screen_is(
            run.console->screen(),
            {
                "",
                "                               Tarno 4.1 Help                      Page 2 of 2",
                "",
                "    [F6]  Displays the Tarno information text, page by page.",
                "",
                "    [F7]  Allows creation of a new SYSEXEC.0nn from an existing or unassigned",
                "          menu location.",
                "",
                "    [F8]  Allows creation of a new SYSCFG.0nn from an existing or unassigned",
                "          menu location.",
                "",
                "    [F9]  Searches your hard drives using the MS-DOS TREE.COM utility for",
                "          specifications.  This provides a data file for use when creating",
                "          a new SYSEXEC.0nn file.  Press this key before attempting to use",
                "          the [F7] option.  TREE.COM must be in your execution path for this",
                "          feature to function.  Up to eight drives are supported.",
                "",
                "    [F10] Copies the selected SYSEXEC.0nn and SYSCFG.0nn to the root directory",
                "          of your C: drive, and executes a software reset similar to pressing",
                "          CTRL-ALT-DEL.",
                "",
                "",
                "",
                "",
                "                            Press a key to continue",
            },
            testing::ColourMap('W'), {{'W', bright_white_on_blue}}));
    }
    testing::HeadlessRun run;
    // Two keys must let the help return normally. A third pause would let ScriptEnd escape and
    // fail the test, while a single pause would leave a key waiting.
    for (int i = 0; i < 2; ++i) run.keyboard.press(machine::character_key(' '));
    info::show_help(*run.console);  // exactly two pauses
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

// Lines 15, 20, 30 and 33 are stored without their closing mark.
TEST(Pager, HelpLinesWithoutClosingMarkAreShownWhole) {
    struct Case {
        int keys, row;
        std::string line;
    };
    const Case cases[] = {
        {0, 15, "    [F3]  Allows editing of existing SYSCFG.0nn and SYSEXEC.0nn files with-"},
        {0, 20, "          video type.  May not be compatible with all systems!"},
        {1, 7, "          menu location."},
        {1, 10, "          menu location."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::HeadlessRun run;
        show_until_pause(run, info::show_help, c.keys);
        EXPECT_EQ(run.row_text(c.row), padded(c.line));
    }
    // The rows named above are compared whole; here both screens are searched on all 25 rows, so a
    // quotation mark left over from the storage form fails wherever it lands.
    for (int keys : {0, 1}) {
        testing::HeadlessRun run;
        show_until_pause(run, info::show_help, keys);
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(run.row_text(row).find('"'), std::string::npos) << row;
    }
}

TEST(Pager, InformationShowsNineScreensInBlackOnWhite) {
    const std::vector<std::string> information = stored_lines(texts::information_text_block, 199);
    // Eight full screens take 8 * 23 = 184 lines and the ninth the remaining 15, which makes 199.
    // The loop index is also the number of pauses to answer: index 3 presses three keys and
    // expects lines from 70 on.
    for (int screen = 0; screen < 9; ++screen) {
        SCOPED_TRACE("screen " + std::to_string(screen + 1));
        testing::HeadlessRun run;
        show_until_pause(run, info::show_information, screen);
        expect_screen(run, information, screen * 23 + 1, screen < 8 ? 23 : 15,
                      make_attribute(0, 7, false));
    }
    testing::HeadlessRun run;
    // The loop above stops at each pause in turn; this run checks that the ninth one is the last
    // and that the pager then returns.
    for (int i = 0; i < 9; ++i) run.keyboard.press(machine::character_key(' '));
    info::show_information(*run.console);  // exactly nine pauses
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

// A line of 80 characters leaves the cursor in the pending column; its line
// end goes one row down, not two.
TEST(Pager, AnEightyCharacterLineIsFollowedDirectlyByTheNext) {
    const std::vector<std::string> information = stored_lines(texts::information_text_block, 199);
    // Zero can mean not found because the stored lines are numbered from 1.
    int full = 0;
    // The full line must not be the last on its screen, which i % 23 == 0 would mean, as its
    // successor would then be on another screen. The successor must have text, because a blank one
    // would look the same as a row skipped by mistake.
    for (int i = 1; i <= 199 && full == 0; ++i)
        if (information[static_cast<std::size_t>(i)].size() == 80 && i % 23 != 0 &&
            !information[static_cast<std::size_t>(i + 1)].empty())
            full = i;
    ASSERT_NE(full, 0) << "no line of 80 characters followed by text on its screen";
    testing::HeadlessRun run;
    show_until_pause(run, info::show_information, (full - 1) / 23);
    const int row = (full - 1) % 23 + 1;
    EXPECT_EQ(run.row_text(row), information[static_cast<std::size_t>(full)]);
    EXPECT_EQ(run.row_text(row + 1), padded(information[static_cast<std::size_t>(full + 1)]));
}

// These tests run the pagers from the menu's dispatch loop. All keys are queued first and
// run_menu() is called last, since it ends when the queue is used up; the screen then shows where
// the program was waiting.
class PagerMenuTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    PagerMenuTest() { run.c_drive.write("bootmenu.cfg", "Standard\r\nGames\r\n"); }
    void press(int function_key) { run.keyboard.press(machine::function_key(function_key)); }
    void press_space(int times) {
        for (int i = 0; i < times; ++i) run.keyboard.press(machine::character_key(' '));
    }
    void run_menu() {
        // The loop is left through ScriptEnd here, whether the last wait is at the menu or at a
        // pause. Tests therefore look at the screen to tell the two apart.
        EXPECT_THROW(shell::run_dispatch_loop(
                         *run.console, state, [] {}, app::menu_functions()),
                     machine::ScriptEnd);
        EXPECT_EQ(run.keyboard.waiting(), 0u);
    }
    bool menu_shown() const { return run.text(8, 21, 9) == "m a k e  "; }
};

TEST_F(PagerMenuTest, TheMenuComesBackAfterTheLastPause) {
    struct Case {
        int key, pauses;
    };
    // The pause counts are the screens of each text, two for the help and nine for the
    // information. One pause more would also end in ScriptEnd, but with a text on the screen,
    // which menu_shown() catches.
    for (const Case c : {Case{5, 2}, Case{6, 9}}) {
        SCOPED_TRACE("F" + std::to_string(c.key));
        press(c.key);
        press_space(c.pauses);
        run_menu();
        EXPECT_TRUE(menu_shown()) << run.row_text(8);
    }
}

TEST_F(PagerMenuTest, HelpTwiceStartsFromLineOneBothTimes) {
    press(5);
    press_space(2);
    // The first help is finished by its two spaces, so this F5 reaches the menu. No key is left
    // for the second help, which stops at its first pause.
    press(5);
    run_menu();
    EXPECT_EQ(run.text(2, 68, 11), "Page 1 of 2");
    EXPECT_EQ(run.row_text(4).substr(0, 10), "    [F1]  ");
}

// F5 pressed while the help shows is held, not a key for the pause: when the
// help has ended and the menu arms F5 again, the help starts from line 1.
TEST_F(PagerMenuTest, HelpPressedDuringTheHelpShowsItAgainAfterIt) {
    press(5);
    press_space(1);
    // This F5 arrives at the pause of page 2. If it answered that pause, the help would end there
    // and the following space would go to the menu, so the run would not stop on page 1.
    press(5);
    press_space(1);
    run_menu();
    EXPECT_EQ(run.text(2, 68, 11), "Page 1 of 2");
}

// An arrow at a pause redraws two menu entries and leaves its own colours;
// the help sets its colours again, so the second screen is still bright white
// on blue.
TEST_F(PagerMenuTest, HelpColoursAreSetAgainAfterAnArrowAtAPause) {
    press(5);
    // The arrow comes at the pause of page 1 and does not answer it; the space after it does. The
    // run then stops at the pause of page 2.
    run.keyboard.press(machine::extended_key(machine::scan::down, true));
    press_space(1);
    run_menu();
    EXPECT_EQ(run.text(2, 68, 11), "Page 2 of 2");
    // The two cells hold the opening bracket of [F6] and the first letter of CTRL-ALT-DEL, so text
    // near the top and near the bottom of the screen is checked.
    EXPECT_EQ(run.cell(4, 5).attribute, make_attribute(15, 1, false));
    EXPECT_EQ(run.cell(20, 11).attribute, make_attribute(15, 1, false));
}

}  // namespace
}  // namespace tarno
