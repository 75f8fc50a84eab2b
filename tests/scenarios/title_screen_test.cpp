#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include "machine/run_end.h"
#include "shell/key_pause.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using machine::background_of;
using machine::foreground_of;

TEST(TitleScreen, DrawsBoxAndPromptWithoutScrollingAndClearsToGrey) {
    testing::HeadlessRun run;
    EXPECT_THROW(shell::show_title_screen(*run.console), machine::ScriptEnd);
    // Shown at the wait: the title screen itself.
    const machine::ScreenImage& shown = run.display.shown();
    auto text = [&](int row, int column, int length) {
        std::string out;
        for (int c = column; c < column + length; ++c)
            out += static_cast<char>(shown.at(row, c).character);
        return out;
    };
    EXPECT_EQ(text(21, 1, 2), "\xC9\xCD");
    EXPECT_EQ(text(21, 80, 1), "\xBB");
    EXPECT_EQ(text(22, 1, 1), "\xBA");
    EXPECT_EQ(text(23, 80, 1), "\xBA");
    EXPECT_EQ(text(24, 1, 1), "\xC8");
    EXPECT_EQ(text(24, 80, 1), "\xBC");
    EXPECT_EQ(text(25, 27, 25), "Press Any Key to Continue");
    EXPECT_EQ(text(25, 26, 1), " ");
    EXPECT_EQ(foreground_of(shown.at(25, 27).attribute), 15);
    EXPECT_EQ(background_of(shown.at(25, 27).attribute), 1);
    EXPECT_EQ(foreground_of(shown.at(18, 26).attribute), 14);  // product title
    EXPECT_EQ(text(18, 26, 9), "Tarno 4.1");
}

TEST(TitleScreen, KeyTypedAheadEndsTheWaitAndLeavesGrey) {
    testing::HeadlessRun run;
    run.keyboard.type_ahead(machine::function_key(5));
    shell::show_title_screen(*run.console);
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    for (int row : {1, 13, 25}) {
        EXPECT_EQ(run.cell(row, 40).character, ' ');
        EXPECT_EQ(run.cell(row, 40).attribute, machine::make_attribute(0, 7, false));
    }
}

TEST(TitleScreen, PageDownDoesNotEndTheWait) {
    testing::HeadlessRun run;
    run.keyboard.type_ahead(machine::extended_key(machine::scan::page_down));
    run.keyboard.press(machine::character_key('x'));
    shell::show_title_screen(*run.console);
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    EXPECT_EQ(run.console->type_ahead_size(), 0u);
}

TEST(KeyPause, PromptInTheColoursInForceThenAClearedScreen) {
    testing::HeadlessRun run;
    run.console->set_colours(14, 1);
    run.keyboard.press(machine::character_key('k'));
    shell::key_pause(*run.console);
    const machine::ScreenImage& shown = run.display.shown();  // at the wait
    std::string prompt;
    for (int c = 28; c <= 52; ++c) prompt += static_cast<char>(shown.at(25, c).character);
    EXPECT_EQ(prompt, " Press a key to continue ");
    EXPECT_EQ(shown.at(25, 28).attribute, machine::make_attribute(14, 1, false));
    EXPECT_EQ(shown.at(25, 27).character, ' ');
    EXPECT_EQ(run.cell(25, 30).character, ' ');
    EXPECT_EQ(run.cell(1, 1).attribute, machine::make_attribute(14, 1, false));
    EXPECT_EQ(run.console->cursor_row(), 1);
}

}  // namespace
}  // namespace tarno
