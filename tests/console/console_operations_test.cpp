// Console operations over a headless machine: range checks, commands, the
// reports that end a run.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/headless_run.h"
#include "support/run_error.h"

namespace tarno::console {
namespace {

using testing::run_error_of;

// Drives a console over a headless machine and checks the outcome from outside, through the screen
// text, cursor, drive and keyboard of the run. Each test builds its own HeadlessRun, so no console
// state passes from one to the next. Calls that must be refused go as callables through
// run_error_of, and the error code it hands back is compared with the expected one.
TEST(ConsoleOperations, PositionsAndColoursOutOfRangeAreIllegalFunctionCalls) {
    testing::HeadlessRun run;
    Console& console = *run.console;
    // Each entry goes one step past a single limit and keeps the other arguments valid: rows
    // 1..25, columns 1..80, foreground 0..31, background and border up to 15.
    const std::function<void()> refused[] = {
        [&] { console.place_cursor(0, 1); }, [&] { console.place_cursor(26, 1); },
        [&] { console.place_cursor(1, 0); }, [&] { console.place_cursor(1, 81); },
        [&] { console.set_colours(32, 0); }, [&] { console.set_colours(-1, 0); },
        [&] { console.set_colours(7, 16); }, [&] { console.set_colours(7, 1, 16); },
    };
    for (const auto& operation : refused) {
        EXPECT_EQ(run_error_of(operation), ErrorCode::illegal_function_call);
    }
    console.place_cursor(25, 80);
    console.set_colours(31, 15, 4);
    EXPECT_EQ(console.screen().border, 4);
}

TEST(ConsoleOperations, RealValuesRoundHalvesToTheEvenNeighbour) {
    const struct {
        float value;
        std::string printed;
    } cases[] = {{2.5f, " 2 "}, {3.5f, " 4 "}, {-2.5f, "-2 "}, {16.0f, " 16 "}, {0.4f, " 0 "}};
    for (const auto& c : cases) {
        // A fresh run puts each number at row 1, column 1; one that is not negative has a blank in
        // the sign's place.
        testing::HeadlessRun run;
        run.console->print_real(c.value, false);
        EXPECT_EQ(run.text(1, 1, static_cast<int>(c.printed.size())), c.printed) << c.value;
    }
}

TEST(ConsoleOperations, PrintingWithoutAParallelPortIsADeviceTimeout) {
    testing::TempFolder folder;
    machine::Profile profile = machine::default_profile(folder.path());
    // The run is built from the profile, so the port has to go before that.
    profile.bios.parallel_ports = 0;
    testing::HeadlessRun run(profile);
    EXPECT_EQ(testing::run_error_of([&] { run.console->print_on_printer("x"); }),
              console::ErrorCode::device_timeout);
    EXPECT_FALSE(folder.exists("lpt1.txt"));
}

TEST(ConsoleOperations, CommandLinesLongerThan124AreIllegalFunctionCalls) {
    testing::HeadlessRun run;
    run.c_drive.write("a", "x");
    // The command has 8 characters, so 116 blanks bring it to exactly 124, which still runs; the
    // one blank added below makes 125.
    const std::string padded = "copy a b" + std::string(124 - 8, ' ');
    run.console->run_command(padded);
    EXPECT_EQ(run.c_drive.read("b"), "x");
    EXPECT_EQ(run_error_of([&] { run.console->run_command(padded + " "); }),
              ErrorCode::illegal_function_call);
}

TEST(ConsoleOperations, CommandOutputLandsAtTheCursorAndRow25EndsTheLine) {
    testing::HeadlessRun run;
    run.console->place_cursor(25, 1);
    run.console->run_command("nonsense");
    // The message's line end scrolls the whole screen, the line end after the
    // command scrolls rows 1..24 once more.
    EXPECT_EQ(run.text(23, 1, 25), "Bad command or file name ");
    EXPECT_EQ(run.console->cursor_row(), 24);
    EXPECT_EQ(run.console->cursor_column(), 1);
}

TEST(ConsoleOperations, BreakReportFollowsTheCursor) {
    testing::HeadlessRun run;
    run.console->place_cursor(5, 10);
    run.console->print_text("typed", false);
    run.keyboard.type_ahead(machine::character_key('a'));  // typed before: does not answer
    run.keyboard.press(machine::character_key('z'));
    run.console->show_break_report();
    EXPECT_EQ(run.text(5, 10, 12), "typed*Break*");
    EXPECT_EQ(run.text(7, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(run.console->cursor_row(), 8);
    // Had the earlier a answered the prompt, z would still be waiting.
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

}  // namespace
}  // namespace tarno::console
