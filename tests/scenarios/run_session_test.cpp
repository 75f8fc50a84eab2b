// Whole runs from start-up to their end.

#include "app/run_session.h"

#include <gtest/gtest.h>

#include <regex>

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

}  // namespace
}  // namespace tarno
