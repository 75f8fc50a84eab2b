// F1: the configuration level line of c:\config.sys, and the end.

#include "shell/exit_to_dos.h"

#include <gtest/gtest.h>

#include "console/run_end.h"
#include "support/headless_run.h"
#include "support/run_error.h"

namespace tarno {
namespace {

using machine::make_attribute;

// Each test runs the exit screen on a fresh headless machine, then reads the outcome from the
// screen cells or the error code. Showing the screen ends in a ProgramEnd exception, so the checks
// come after it has been caught.
TEST(ExitToDos, ShowsTheFirstItemOfConfigSys) {
    struct Case {
        const char* first_line;
        int row, column;
        std::string shown;
    };
    // A comma ends the item, so ", /B" is not shown, and the blanks around "padded" are dropped,
    // while those inside "*      X" stay.
    const Case cases[] = {
        {"*      X", 14, 30, "*      X"},
        {"DEVICE=A.SYS, /B", 14, 30, "DEVICE=A.SYS"},
        {"   padded   ", 14, 30, "padded"},
        {"", 14, 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        testing::HeadlessRun run;
        run.c_drive.write("CONFIG.SYS", std::string(c.first_line) + "\r\nFILES=30\r\n");
        EXPECT_THROW(shell::exit_to_dos(*run.console), console::ProgramEnd);
        EXPECT_EQ(run.text(10, 20, 39), "The current configuration level is for:");
        // One cell more than the text is read, so leftovers such as the comma after "DEVICE=A.SYS"
        // would fail the comparison.
        EXPECT_EQ(run.text(c.row, c.column, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
        EXPECT_EQ(run.cell(10, 20).attribute, make_attribute(7, 0, false));
        EXPECT_EQ(run.console->cursor_row(), 24);
        EXPECT_EQ(run.console->cursor_column(), 1);
    }
}

TEST(ExitToDos, LabelLineOfSlotXPutsXInColumn37) {
    testing::HeadlessRun run;
    run.c_drive.write("CONFIG.SYS", "*      X\r\n");
    EXPECT_THROW(shell::exit_to_dos(*run.console), console::ProgramEnd);
    EXPECT_EQ(run.cell(14, 30).character, '*');
    EXPECT_EQ(run.text(14, 31, 6), "      ");
    // The label is a star, six blanks and the name: 30 + 7 = 37.
    EXPECT_EQ(run.cell(14, 37).character, 'X');
}

// From column 30, 52 characters would end at column 81, one past the edge, so the whole item moves
// to column 1 of row 15.
TEST(ExitToDos, LongFirstLineStartsOnTheNextRow) {
    testing::HeadlessRun run;
    const std::string line(52, 'q');
    run.c_drive.write("CONFIG.SYS", line + "\r\n");
    EXPECT_THROW(shell::exit_to_dos(*run.console), console::ProgramEnd);
    EXPECT_EQ(run.text(15, 1, 52), line);
    EXPECT_EQ(run.text(14, 30, 10), std::string(10, ' '));
}

TEST(ExitToDos, MissingOrEmptyConfigSysIsAFatalError) {
    {
        testing::HeadlessRun run;
        EXPECT_EQ(testing::run_error_of([&] { shell::exit_to_dos(*run.console); }),
                  console::ErrorCode::file_not_found);
    }
    {
        // A file of no bytes holds no item to read, unlike the empty first line above, which is
        // shown as blank.
        testing::HeadlessRun run;
        run.c_drive.write("CONFIG.SYS", "");
        EXPECT_EQ(testing::run_error_of([&] { shell::exit_to_dos(*run.console); }),
                  console::ErrorCode::input_past_end_of_file);
    }
}

}  // namespace
}  // namespace tarno
