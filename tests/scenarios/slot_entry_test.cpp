// F3: the reconfiguration question, the slot entry dialog, the menu file
// rewrite through bootmenu.tmp and the review of the old set files.

#include "editing/slot_entry.h"

#include <gtest/gtest.h>

#include "app/run_session.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "shell/menu_file.h"
#include "support/colour_map.h"
#include "support/editing_run.h"
#include "support/run_error.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

using editing::ReconfigurationAnswer;
using editing::SlotEntryMode;
using machine::make_attribute;

// Scripts the typed answers, calls the editor at one of three depths, and then compares the screen
// and the files on the drive. edit() starts at the dialog for one slot, confirm_reconfiguration()
// puts the question before it and the review of the set files after it, and run_session() takes
// the whole path from the title screen. Answers are queued before the call and used in order; a
// prompt that finds none left ends the call with ScriptEnd. The derived fixture adds the set files
// of slot 4, which the reviews need.
class SlotEntryTest : public ::testing::Test {
protected:
    testing::EditingRun run;

    SlotEntryTest() { run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20)); }

    editing::SetFileNames edit(int slot, SlotEntryMode mode = SlotEntryMode::name_only) {
        return editing::edit_slot_entry(*run.console, slot, mode);
    }
    // The menu file with line `slot` of the numbered menu replaced.
    static std::string menu_with(int slot, const std::string& name) {
        // Takes the line as the file should hold it, quotes included, which can differ from what
        // was typed. A slot outside 1 to 20 would give the plain numbered menu.
        std::string menu;
        for (int n = 1; n <= 20; ++n)
            menu += (n == slot ? name : "Slot " + std::to_string(n)) + "\r\n";
        return menu;
    }
};

TEST_F(SlotEntryTest, QuestionScreenAndItsAnswers) {
    struct Case {
        const char* typed;
        ReconfigurationAnswer answer;
    };
    // Just the single letter, in either case, counts as no: a trailing blank or a second letter
    // makes it another answer. A "y" is left out because it leads on into the dialog.
    const Case cases[] = {
        {"n", ReconfigurationAnswer::no},     {"N", ReconfigurationAnswer::no},
        {"", ReconfigurationAnswer::other},   {"x", ReconfigurationAnswer::other},
        {"n ", ReconfigurationAnswer::other}, {"no", ReconfigurationAnswer::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto before = run.files();
        run.answer({c.typed});
        // The cases share one console and the whole screen is compared, so the question must also
        // clear what the case before it left.
        EXPECT_EQ(editing::confirm_reconfiguration(*run.console, 3), c.answer);
        testing::ScreenLines text, colours;
        // The lines are indexed from 0 while the screen rows count from 1, so index 11 is row 12.
        text[11] = "                Are You sure you want to reconfigure the Menu?";
        // The question has 46 characters from column 17 on; the 48 coloured cells cover one blank
        // on either side of it.
        colours[11] = std::string(15, ' ') + std::string(48, 'y');
        text[13] = std::string(35, ' ') + "(y/n) " + c.typed;
        // The same seven cells, columns 36 to 42, hold for every case: a first typed character
        // lands in the last of them, the second one of "no" beyond it.
        colours[13] = std::string(35, ' ') + std::string(7, 'y');
        EXPECT_TRUE(testing::screen_is(run.console->screen(), text, colours,
                                       {{'y', make_attribute(14, 1, false)}}));
        EXPECT_EQ(run.files(), before);  // nothing written, byte for byte
    }
}

TEST_F(SlotEntryTest, NOrCapitalNEndsTheProgramAsF1Does) {
    // Plays a complete session on its own drive and returns the last screen, so that different
    // ways out can be compared cell by cell. CONFIG.SYS is there because the exit reads it.
    auto final_screen = [](std::initializer_list<std::string_view> lines) {
        testing::EditingRun whole;
        whole.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        whole.c_drive.write("CONFIG.SYS", "*      Slot 2\r\n");
        whole.keyboard.press(machine::character_key(' '));  // the title screen
        for (std::string_view line : lines) {
            if (line == "F1" || line == "F3") {
                // The digit after the F is the key number: "F3" gives '3' - '0', which is 3. Any
                // other string is typed as an answer.
                whole.keyboard.press(machine::function_key(line[1] - '0'));
            } else {
                whole.answer({line});
            }
        }
        EXPECT_EQ(app::run_session(*whole.console).ending, app::RunEnding::ended);
        EXPECT_EQ(whole.keyboard.waiting(), 0u);
        // Answering no must end F3 before the dialog, which is where templine gets written.
        EXPECT_FALSE(whole.c_drive.exists("templine"));
        return whole.console->screen();
    };
    const machine::ScreenImage by_f1 = final_screen({"F1"});
    EXPECT_EQ(by_f1.cells, final_screen({"F3", "n"}).cells);
    EXPECT_EQ(by_f1.cells, final_screen({"F3", "N"}).cells);
    EXPECT_EQ(by_f1.cursor, final_screen({"F3", "N"}).cursor);
}

TEST_F(SlotEntryTest, AnyOtherAnswerGoesBackToTheMenuWithNothingWritten) {
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press(machine::function_key(3));
    run.answer({"x"});
    // Queuing keys does not touch the drive, so this is still the state before the session.
    const auto before = run.files();
    EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);  // idle at the menu
    // This piece of the menu's heading shows that the menu is back on the screen.
    EXPECT_EQ(run.text(8, 20, 9), " m a k e ");
    EXPECT_EQ(run.files(), before);
}

TEST_F(SlotEntryTest, DialogScreenShowsTheSlotsNameInItsColours) {
    // An empty answer takes the bracketed default and keeps the name.
    run.answer({""});
    edit(3);
    // The name in its frame of bright white on black.
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "", "",
            "", "",
            "", "",
            "", "",
            "", "         Your third selection reads . . .  Slot 3",
            "", "",
            "", "                       Do you want to change it?  y/[n]",
            "", "",
            "", "",
            "", "",
            "", "",
            "", "",
            "",
        },
        testing::ColourMap('W').at(10, 43, "nnnnnnnn"),
        {{'W', make_attribute(15, 1, false)}, {'n', make_attribute(15, 0, false)}}));
    EXPECT_EQ(run.border(), 4);
}

TEST_F(SlotEntryTest, NinthSlotAndALongNameFollowingTheFitRule) {
    run.answer({""});
    edit(9);
    EXPECT_EQ(run.text(10, 10, 33), "Your nineth selection reads . . .");

    // The name would start at column 43, which leaves 38 columns up to column 80. Fifty characters
    // do not fit there, so the rest of the row stays blank and the name begins at column 1 of the
    // next.
    const std::string long_name(50, 'L');
    run.c_drive.write("bootmenu.cfg", long_name + "\r\n");
    run.answer({""});
    edit(1);
    EXPECT_EQ(run.text(10, 10, 32), "Your first selection reads . . .");
    EXPECT_EQ(run.text(10, 42, 39), std::string(39, ' '));
    EXPECT_EQ(run.text(11, 1, 50), long_name);  // whole, on the next row
    EXPECT_EQ(run.c_drive.read("templine"), long_name + "\r\n");
}

// Nothing but an exact "y" asks for a new name: "yes" and " y" keep the old one. Both modes must
// behave alike here, as the full mode holds its reviews back when the name is kept.
TEST_F(SlotEntryTest, KeepingTheNameWritesItToTemplineOnly) {
    for (const char* typed : {"", "n", "N", "x", "yes", " y"}) {
        for (SlotEntryMode mode : {SlotEntryMode::full, SlotEntryMode::name_only}) {
            SCOPED_TRACE(typed);
            // Old content is put in first, so the check below proves a rewrite and not just that
            // the file exists.
            run.c_drive.write("templine", "old\r\n");
            run.answer({typed});
            const editing::SetFileNames files = edit(7, mode);
            // The extension is the slot number padded to three digits: slot 7 gives 007.
            EXPECT_EQ(files.config, "syscfg.007");
            EXPECT_EQ(files.autoexec, "sysexec.007");
            EXPECT_EQ(run.c_drive.read("templine"), "Slot 7\r\n");
            EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
            EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
            EXPECT_EQ(run.text(10, 10, 4), "Your");  // no review screen came
            EXPECT_EQ(run.keyboard.waiting(), 0u);
        }
    }
}

TEST_F(SlotEntryTest, ANewNameReplacesItsLineOnly) {
    // One answer for the change prompt and one for the name; in this mode no review follows.
    run.answer({"y", "ABC"});
    edit(3);
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), menu_with(3, "ABC"));
    EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
    EXPECT_EQ(run.c_drive.read("templine"), "ABC\r\n");
    // The old name stays in its frame while the new one is typed below. The frame is eight cells
    // for the six of "Slot 3", but the typed name colours exactly its own three.
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "         Your third selection reads . . .  Slot 3",
            "",
            "",
            "",
            "                       Do you want to change it?  y/[n]y",
            "                       add reconfiguration between the arrows",
            "",
            "                       →                           ←",
            "                        ABC",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
        },
        testing::ColourMap('W').at(10, 43, "nnnnnnnn").at(18, 25, "nnn"),
        {{'W', make_attribute(15, 1, false)}, {'n', make_attribute(15, 0, false)}}));
}

// templine holds the name exactly as typed; the menu file holds it as the
// line that reads back as the one name.
TEST_F(SlotEntryTest, NamesAreWrittenExactlyAsTyped) {
    // The two fields are the two forms of one name: typed goes to templine untouched, menu_line is
    // what the menu file needs.
    struct Case {
        std::string typed;
        std::string menu_line;
    };
    // Bytes above 127 must reach both files unchanged.
    const std::string cp437 = "Spiele \x8E\x99\x9A \xC9\xCD\xBB";
    // A comma or trailing blanks bring quotes around the name, leading blanks are dropped, and
    // double quotes inside become single ones. So "  leading and trailing  " loses its first two
    // blanks and keeps its last two within quotes. The longest name is 255 characters.
    const Case cases[] = {
        {"", ""},
        {"A, B and C", "\"A, B and C\""},
        {"  leading and trailing  ", "\"leading and trailing  \""},
        {"\"quoted, with a comma\"", "\"'quoted, with a comma'\""},
        {cp437, cp437},
        {std::string(255, 'x'), std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case from the same menu, so no result depends on the case before.
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.answer({"y", c.typed});
        edit(20);
        EXPECT_EQ(run.c_drive.read("templine"), c.typed + "\r\n");
        EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), menu_with(20, c.menu_line));
    }
    // A 256th character is refused by the line entry.
    run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
    // The surplus character is dropped and the entry goes on: Enter still accepts the 255 before
    // it.
    run.answer({"y", std::string(256, 'x')});
    edit(20);
    EXPECT_EQ(run.c_drive.read("templine"), std::string(255, 'x') + "\r\n");
}

TEST_F(SlotEntryTest, TheRewriteCopiesItemsOnePerLine) {
    // Commas separate items just as line ends do, and an empty line counts as an item. This file
    // holds five: One, Two, Three, an empty one and Four.
    run.c_drive.write("bootmenu.cfg", "  One  \r\nTwo, Three\r\n\r\nFour\r\n");
    run.answer({"y", "New"});
    // The slot number counts items, not lines: item 3 is "Three", the second half of line two, so
    // "Two" stays and gets a line of its own.
    edit(3);
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), "One\r\nTwo\r\nNew\r\n\r\nFour\r\n");
}

// A name that is no plain item is written so that it reads back as one name:
// the slots after it stay in place, also through the next rewrite, which
// copies it.
TEST(SlotNames, ANameThatIsNoPlainItemStaysOneNameThroughTwoRewrites) {
    struct Case {
        std::string typed;
        std::string shown;  // what the menu shows after the rewrite
    };
    // Leading blanks are lost and double quotes turn into single ones, while commas and trailing
    // blanks survive.
    const Case cases[] = {
        {"Net, work", "Net, work"},
        {"\"Quoted", "'Quoted"},
        {"Say \"hi\", then go", "Say 'hi', then go"},
        {"Games  ", "Games  "},
        {"  Games", "Games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::EditingRun run;
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        // Both slots need their pair of set files, because a new name leads to the reviews and a
        // missing file there is a fatal error.
        for (const char* suffix : {"002", "005"}) {
            run.c_drive.write(std::string("syscfg.") + suffix, "*      Slot\r\n");
            run.c_drive.write(std::string("sysexec.") + suffix, ":      Slot\r\n");
        }
        run.keyboard.press(machine::character_key(' '));
        // F3 on slot 2 with the name, then F3 on slot 5, which copies it.
        const auto rename = [&](int slot, std::string_view name) {
            for (int n = 1; n < slot; ++n)
                run.keyboard.press(machine::extended_key(machine::scan::down, true));
            run.keyboard.press(machine::function_key(3));
            run.answer({"y", "y", name, "n", "n"});
        };
        rename(2, c.typed);
        rename(5, "Five");
        EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);  // idle at the menu
        // Row 11 is the row of slot 2.
        EXPECT_NE(run.row_text(11).find(c.shown), std::string::npos) << run.row_text(11);
        // The next start reads the twenty names in their slots.
        testing::HeadlessRun next(machine::default_profile(run.c_drive.path()));
        shell::ProgramState state;
        // Reads the file with the program's own reader on a second machine, so the quoting is
        // tested by what it yields and not by its spelling.
        shell::read_menu_file(*next.console, state);
        // Checks every slot because a name that fell apart would push the others down: "Net, work"
        // without quotes would fill slots 2 and 3 and move "Slot 3" to 4.
        for (int n = 1; n <= 20; ++n) {
            const std::string expected = n == 2   ? c.shown
                                         : n == 5 ? "Five"
                                                  : "Slot " + std::to_string(n);
            EXPECT_EQ(state.slot_names[static_cast<std::size_t>(n)], expected) << "slot " << n;
        }
    }
}

// With two items and slot 5, the dialog shows the last item it could read. The typed name still
// goes to templine, but there is no line to replace, so the menu file stays as it is and no draft
// remains.
TEST_F(SlotEntryTest, AMenuFileShorterThanTheSlotNumber) {
    run.c_drive.write("bootmenu.cfg", "One\r\nTwo\r\n");
    run.answer({"y", "Five"});
    edit(5);
    EXPECT_EQ(run.text(10, 10, 39), "Your fifth selection reads . . .  Two  ");
    EXPECT_EQ(run.c_drive.read("templine"), "Five\r\n");
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), "One\r\nTwo\r\n");
    EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
}

TEST_F(SlotEntryTest, AMissingOrEmptyMenuFileIsAFatalError) {
    struct Case {
        bool present;
        console::ErrorCode error;
    };
    for (const Case c : {Case{false, console::ErrorCode::file_not_found},
                         Case{true, console::ErrorCode::input_past_end_of_file}}) {
        // The fixture's own drive already has a menu file, so each case takes a new one.
        testing::EditingRun bare;
        if (c.present) bare.c_drive.write("bootmenu.cfg", "");
        EXPECT_EQ(testing::run_error_of(
                      [&] { editing::edit_slot_entry(*bare.console, 1, SlotEntryMode::full); }),
                  c.error);
        // The error comes before templine is created.
        EXPECT_FALSE(bare.c_drive.exists("templine"));
    }
}

class SetFileReviewTest : public SlotEntryTest {
protected:
    SetFileReviewTest() {
        // The comma and the blanks around FILES=20 make the listing differ from the raw lines: the
        // review shows items, trimmed and split.
        run.c_drive.write("syscfg.004",
                          "*      Slot 4\r\nDEVICE=C:\\X.SYS /A, B\r\n  FILES=20  \r\n");
        run.c_drive.write("sysexec.004", ":      Slot 4\r\nPATH C:\\DOS\r\n");
    }
};

TEST_F(SetFileReviewTest, ListsEachOldFileAsItems) {
    // Enough answers for the name and the first review; the second one then finds no key and the
    // script ends there, with its screen still in view.
    run.answer({"y", "y", "Four"});
    run.answer({"n"});
    EXPECT_THROW(editing::confirm_reconfiguration(*run.console, 4), machine::ScriptEnd);
    // The second review waits for its answer: the first one has scrolled by.
    EXPECT_TRUE(
        testing::screen_is(run.console->screen(),
                           {
                               "This is your old Autoexec.bat file \"sysexec.004\" for rewrite",
                               "do you want to change it?",
                               "",
                               ":      Slot 4",
                               "PATH C:\\DOS",
                               "",
                               "y/[n]",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                           },
                           testing::ColourMap('n'), {{'n', make_attribute(15, 0, false)}}));
    // The menu file is not replaced while the review runs.
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    // The script end left the draft open. Closing it first makes sure that all its text is in the
    // file when it is read.
    run.console->close_all_files();
    EXPECT_EQ(run.c_drive.read("bootmenu.tmp"), menu_with(4, "Four"));
}

// Stops one answer earlier than the test before, so the first review is the one left on the
// screen. The DEVICE line takes two rows, split at its comma, and FILES=20 appears without its
// blanks.
TEST_F(SetFileReviewTest, TheConfigSetListing) {
    run.answer({"y", "y", "Four"});
    EXPECT_THROW(editing::confirm_reconfiguration(*run.console, 4), machine::ScriptEnd);
    // One item a row.
    EXPECT_TRUE(
        testing::screen_is(run.console->screen(),
                           {
                               "This is your old Config.sys file \"syscfg.004\" for rewrite",
                               "do you want to change it?",
                               "",
                               "*      Slot 4",
                               "DEVICE=C:\\X.SYS /A",
                               "B",
                               "FILES=20",
                               "",
                               "y/[n]",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                           },
                           testing::ColourMap('n'), {{'n', make_attribute(15, 0, false)}}));
}

TEST_F(SetFileReviewTest, BothAnswersOfTheReview) {
    struct Case {
        const char* config_answer;
        const char* autoexec_answer;
    };
    // The three cases cover a plain no, the empty default, a yes for each file and an unknown
    // letter, which keeps the file like a no.
    for (const Case c : {Case{"n", "n"}, Case{"", "y"}, Case{"y", "x"}}) {
        SCOPED_TRACE(std::string(c.config_answer) + "/" + c.autoexec_answer);
        const std::string old_config = run.c_drive.read("syscfg.004");
        const std::string old_autoexec = run.c_drive.read("sysexec.004");
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.answer({"y", "y", "Four"});
        run.answer({c.config_answer});
        // A yes leads to three more lines. The first leaves nothing in the file, the second
        // becomes its content, and the empty one that ends the entry is stored too, hence the
        // second line end expected below.
        if (std::string(c.config_answer) == "y") run.answer({"", "FILES=30", ""});
        run.answer({c.autoexec_answer});
        if (std::string(c.autoexec_answer) == "y") run.answer({"", "PATH C:\\NEW", ""});
        EXPECT_EQ(editing::confirm_reconfiguration(*run.console, 4), ReconfigurationAnswer::yes);
        EXPECT_EQ(run.keyboard.waiting(), 0u);
        EXPECT_EQ(run.c_drive.read("syscfg.004"),
                  std::string(c.config_answer) == "y" ? "FILES=30\r\n\r\n" : old_config);
        EXPECT_EQ(run.c_drive.read("sysexec.004"),
                  std::string(c.autoexec_answer) == "y" ? "PATH C:\\NEW\r\n\r\n" : old_autoexec);
        // With both reviews answered the draft has taken the place of the menu file, whether or
        // not the set files were changed.
        EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), menu_with(4, "Four"));
        EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp"));
        EXPECT_EQ(run.c_drive.read("templine"), "Four\r\n");
        // Puts the set files back, so the next case starts from the same pair.
        run.c_drive.write("syscfg.004", old_config);
        run.c_drive.write("sysexec.004", old_autoexec);
    }
}

TEST_F(SetFileReviewTest, AMissingSetFileLeavesTheMenuFileAndACompleteDraft) {
    std::filesystem::remove(run.c_drive.path() / "sysexec.004");
    // The final "n" answers the first review, so the failure comes when the second one needs its
    // file. By then the draft is complete, but the menu file has not been replaced.
    run.answer({"y", "y", "Four", "n"});
    EXPECT_EQ(testing::run_error_of([&] { editing::confirm_reconfiguration(*run.console, 4); }),
              console::ErrorCode::file_not_found);
    run.console->close_all_files();  // as the end of the program does
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    EXPECT_EQ(run.c_drive.read("bootmenu.tmp"), menu_with(4, "Four"));
}

// A function key during the review abandons F3 with its files closed: the menu
// file as it was, the draft complete beside it.
TEST_F(SetFileReviewTest, AFunctionKeyDuringTheReview) {
    // F1's exit reads this file for the screen checked below.
    run.c_drive.write("CONFIG.SYS", "*      Slot 1\r\n");
    run.keyboard.press(machine::character_key(' '));
    // Three presses from slot 1 select slot 4, the one with set files.
    for (int i = 0; i < 3; ++i)
        run.keyboard.press(machine::extended_key(machine::scan::down, true));
    run.keyboard.press(machine::function_key(3));
    run.answer({"y", "y", "Four"});
    run.keyboard.press(machine::function_key(1));  // typed at the first review's prompt
    run.answer({"n"});
    // The session ends through F1's exit and not for want of keys, which would have thrown
    // ScriptEnd.
    EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::ended);
    EXPECT_EQ(run.text(10, 20, 39), "The current configuration level is for:");
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    // Unlike the tests above, nothing closes the files here: a complete draft shows that the
    // session did so itself.
    EXPECT_EQ(run.c_drive.read("bootmenu.tmp"), menu_with(4, "Four"));
}

}  // namespace
}  // namespace tarno
