// Whole runs from start-up to their end.

#include "app/run_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "machine/devices/run_end.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

TEST(Session, MissingMenuFileEndsInTheFatalErrorReport) {
    testing::HeadlessRun run;
    run.keyboard.press(machine::character_key(' '));  // leaves the title screen
    run.keyboard.press(machine::character_key('q'));  // answers the report
    const app::SessionEnd end = app::run_session(*run.console);
    EXPECT_EQ(end.ending, app::RunEnding::failed);
    EXPECT_EQ(end.failure, "File not found: bootmenu.cfg (C:\\, host folder " +
                               std::filesystem::canonical(run.c_drive.path()).string() + ")");
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    const std::string report = run.row_text(2);
    EXPECT_TRUE(std::regex_match(report, std::regex("File not found in module TARNO41  at address "
                                                    "[0-9A-F]{4}:[0-9A-F]{4} *")))
        << report;
    EXPECT_EQ(run.row_text(3), std::string(80, ' '));
    EXPECT_EQ(run.text(4, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(run.console->cursor_row(), 5);
    // Drawn in the colours already on the screen: the title screen left 0 on 7.
    EXPECT_EQ(run.cell(2, 1).attribute, machine::make_attribute(0, 7, false));
}

TEST(Session, KeysTypedBeforeTheReportDoNotAnswerIt) {
    testing::HeadlessRun run;
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press_after(0, machine::character_key('a'));  // typed while it works
    run.keyboard.press(machine::character_key('q'));
    EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::failed);
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

// Memory bounds an item: a menu file of one 50 MB line ends in the report for
// texts that exhaust memory, not in an exhausted host.
TEST(Session, AHugeMenuLineIsOutOfStringSpace) {
    testing::HeadlessRun run;
    run.c_drive.write("bootmenu.cfg", std::string(50 << 20, 'x') + "\r\n");
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press(machine::character_key('q'));
    EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::failed);
    EXPECT_EQ(run.row_text(2).substr(0, 40), "Out of string space in module TARNO41  a");
}

// A host signal at any look at the keyboard from start-up to the restart: it
// ends the run at once, or, from F10 on, only after both copies, in place of
// the restart. The start-up files are never mixed.
TEST(Session, AHostSignalDuringF10WaitsForBothCopies) {
    const auto prepare = [](testing::HeadlessRun& run) {
        run.c_drive.write("bootmenu.cfg", "New\r\n");
        run.c_drive.write("syscfg.001", "*      New\r\n");
        run.c_drive.write("sysexec.001", ":      New\r\n");
        run.c_drive.write("CONFIG.SYS", "*      Old\r\n");
        run.c_drive.write("AUTOEXEC.BAT", ":      Old\r\n");
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::function_key(10));
    };
    testing::HeadlessRun whole;
    prepare(whole);
    ASSERT_EQ(app::run_session(*whole.console).ending, app::RunEnding::restarted);
    const long polls = whole.keyboard.polls();
    int held = 0;
    for (long poll = 1; poll <= polls + 1; ++poll) {
        testing::HeadlessRun run;
        prepare(run);
        run.keyboard.signal_after(poll, SIGTERM);
        bool ended_by_signal = false;
        try {
            EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::restarted);
        } catch (const machine::HostSignal& signal) {
            EXPECT_EQ(signal.signal_number, SIGTERM);
            ended_by_signal = true;
        }
        const bool config_new = run.c_drive.read("CONFIG.SYS") == "*      New\r\n";
        const bool autoexec_new = run.c_drive.read("AUTOEXEC.BAT") == ":      New\r\n";
        ASSERT_EQ(config_new, autoexec_new) << "signal at poll " << poll;
        EXPECT_NE(ended_by_signal, config_new) << "signal at poll " << poll;
        EXPECT_FALSE(run.keyboard.ending_signals_held()) << "signal at poll " << poll;
        if (config_new && run.keyboard.signal_came() == SIGTERM) ++held;
    }
    EXPECT_GT(held, 0);  // some signals came during the activation
}

}  // namespace
}  // namespace tarno
