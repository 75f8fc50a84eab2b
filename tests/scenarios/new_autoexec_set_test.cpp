// F7: the path picker, then the new AUTOEXEC.BAT set file with its label
// line, its PATH line and the lines typed.

#include "editing/new_autoexec_set.h"

#include <gtest/gtest.h>

#include "app/function_table.h"
#include "console/item_reader.h"
#include "console/key_numbers.h"
#include "shell/dispatch.h"
#include "support/editing_run.h"
#include "support/run_error.h"

namespace tarno {
namespace {

using machine::make_attribute;

// Slot 6 starts with an old set file and a catalogue of three paths, so a test can tell a
// rewritten file from an untouched one. Keys and typed answers share one script that is queued
// before F7 runs: first a key for each path offered, then the answer about the name, then the
// lines, with an empty line as the end.
class NewAutoexecSetTest : public ::testing::Test {
protected:
    testing::EditingRun run;
    shell::ProgramState state;

    NewAutoexecSetTest() {
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("sysexec.006", ":      Slot 6\r\nOLD\r\n");
        run.c_drive.write("paths.cfg", "c:\\\r\nc:\\DOS\r\nc:\\UTIL\r\n");
        state.current_selection = 6;
    }
    void pick(std::initializer_list<machine::KeyPress> keys) {
        for (const machine::KeyPress& key : keys) run.keyboard.press(key);
    }
    // F7 as the main menu runs it, for the current selection.
    void run_f7() {
        // The function is called straight from the table, without the dispatch loop, so a test
        // that needs arrows has to arm them itself.
        app::menu_functions()[console::key::f7](*run.console, state);
        // Keys left over would mean that F7 ended early or asked fewer questions than the script
        // answers.
        EXPECT_EQ(run.keyboard.waiting(), 0u);
    }
};

const machine::KeyPress enter = machine::enter_key;
const machine::KeyPress space = machine::character_key(' ');
const machine::KeyPress esc = machine::escape_key;

TEST_F(NewAutoexecSetTest, TakenSkippedTakenThenALine) {
    // The skipped path still leaves its semicolon: "c:\;", then ";", then "c:\UTIL;" give the
    // double semicolon in the PATH line.
    pick({enter, space, enter});
    run.answer({"n", "PROMPT $p$g", ""});
    run_f7();
    EXPECT_EQ(run.c_drive.read("sysexec.006"),
              ":      Slot 6\r\nPATH = c:\\;;c:\\UTIL;\r\nPROMPT $p$g\r\n");
    EXPECT_FALSE(run.c_drive.exists("tempbat"));
    EXPECT_FALSE(run.c_drive.exists("templine"));
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
    EXPECT_EQ(run.text(2, 20, 32), "enter your autoexec.bat commands");
    EXPECT_EQ(run.text(3, 20, 33), "[enter] alone will end your input");
    EXPECT_EQ(run.text(5, 10, 14), "> PROMPT $p$g ");
    EXPECT_EQ(run.text(6, 10, 3), ">  ");
    // White on blue goes with a kept name; after a new name the same cell is white on black.
    EXPECT_EQ(run.cell(5, 10).attribute, make_attribute(15, 1, false));
}

TEST_F(NewAutoexecSetTest, EnterAtTheFirstPromptLeavesLabelAndPathLine) {
    pick({enter, enter, enter});
    // The first empty answer goes to the name question and keeps the name, the second ends the
    // entry at once.
    run.answer({"", ""});
    run_f7();
    EXPECT_EQ(run.c_drive.read("sysexec.006"),
              ":      Slot 6\r\nPATH = c:\\;c:\\DOS;c:\\UTIL;\r\n");
}

TEST_F(NewAutoexecSetTest, EmptyPathListStillGivesThePathLine) {
    for (const char* catalogue : {"c:\\\r\n", ""}) {
        SCOPED_TRACE(catalogue);
        run.c_drive.write("paths.cfg", catalogue);
        // With an empty catalogue the picker reads no key, so an esc queued here would go to the
        // name question instead.
        if (*catalogue) pick({esc});
        run.answer({"n", "ECHO hello", ""});
        run_f7();
        EXPECT_EQ(run.c_drive.read("sysexec.006"), ":      Slot 6\r\nPATH = \r\nECHO hello\r\n");
        EXPECT_FALSE(run.c_drive.exists("tempbat"));
    }
}

TEST_F(NewAutoexecSetTest, ANewNameWithACommaGoesIntoTheLabelLineUpToTheComma) {
    // Skip, take, stop: ";" and "c:\DOS;" are written, and esc adds nothing for the third path.
    pick({space, enter, esc});
    run.answer({"y", "Games, fast", "SET BLASTER=A220 I5", ""});
    run_f7();
    EXPECT_EQ(run.c_drive.read("sysexec.006"),
              ":      Games\r\nPATH = ;c:\\DOS;\r\nSET BLASTER=A220 I5\r\n");
    std::string menu = testing::numbered_menu(20);
    menu.replace(menu.find("Slot 6"), 6, "\"Games, fast\"");  // one name in the menu
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), menu);
    EXPECT_EQ(run.cell(5, 10).attribute, make_attribute(15, 0, false));
}

TEST_F(NewAutoexecSetTest, MissingCatalogueStopsBeforeAnythingIsWritten) {
    std::filesystem::remove(run.c_drive.path() / "paths.cfg");
    // Comparing all files before and after also catches a stray temporary file, not just a changed
    // set file.
    const auto before = run.files();
    EXPECT_EQ(testing::run_error_of([&] { run_f7(); }), console::ErrorCode::file_not_found);
    EXPECT_EQ(run.files(), before);
}

// A path list too long to read: the old set file stays as it was.
TEST_F(NewAutoexecSetTest, APathListThatCannotBeReadLeavesTheOldSet) {
    // Seven characters are added at a time until the list is just past the longest item the reader
    // takes.
    std::string list;
    while (list.size() <= console::ItemReader::longest_item) list += "c:\\DOS;";
    run.c_drive.write("tempbat", list);
    run.answer({"n"});
    // Calling the set writer directly leaves out the picker, which would replace the long tempbat
    // with a list of its own.
    EXPECT_EQ(testing::run_error_of([&] { editing::new_autoexec_set(*run.console, 6); }),
              console::ErrorCode::out_of_string_space);
    EXPECT_EQ(run.c_drive.read("sysexec.006"), ":      Slot 6\r\nOLD\r\n");
}

TEST_F(NewAutoexecSetTest, TheSlotIsTheOneSelectedWhenF7Started) {
    // An arrow during the picker moves the selection; F7 still writes slot 6.
    state.entry_count = 20;
    // Without this the Down would have no handler, as the dispatch loop is not running.
    shell::arm_key_events(*run.console, state, app::menu_functions());
    run.keyboard.press(machine::extended_key(machine::scan::down, true));
    pick({enter, esc});
    run.answer({"n", ""});
    run_f7();
    EXPECT_EQ(state.current_selection, 7);
    // No semicolon stands before "c:\", so the Down was not taken as a picker key, which would
    // have skipped the first path.
    EXPECT_EQ(run.c_drive.read("sysexec.006"), ":      Slot 6\r\nPATH = c:\\;\r\n");
    EXPECT_FALSE(run.c_drive.exists("sysexec.007"));
}

}  // namespace
}  // namespace tarno
