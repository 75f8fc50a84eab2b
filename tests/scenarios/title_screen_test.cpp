/*
 * Runs the title screen and the key pause on a headless console, with the keys queued before each
 * call because the call itself does the waiting. Two views are judged: the display's shown picture
 * holds the screen as it stood at the wait, while the run's cells, read after the return, hold
 * what was left behind.
 */
#include "shell/title_screen.h"

#include <gtest/gtest.h>

#include "machine/devices/run_end.h"
#include "shell/key_pause.h"
#include "support/colour_map.h"
#include "support/headless_run.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

// In the colour map later calls overwrite earlier ones, so whole rows come first. Row 20 is set to
// 'w' throughout, then its cells past the 61 characters of text go back to 'W': 19 cells from
// column 62 reach column 80.
TEST(TitleScreen, DrawsBoxAndPromptWithoutScrollingAndClearsToGrey) {
    testing::HeadlessRun run;
    // No key is queued, so the wait can only end by ScriptEnd; the throw shows that the screen
    // does wait.
    EXPECT_THROW(shell::show_title_screen(*run.console), machine::ScriptEnd);
    // Shown at the wait: the title screen itself, none of it scrolled away.
    EXPECT_TRUE(testing::screen_is(
        run.display.shown(),
        {
            "",
            "         ▄▄▄▄▄▄▄▄▄▄▄▄      ████████  █████   ██████   ███   ██   █████",
            "         █ ┌──────┐ █         ██    ██   ██  ██   ██  ████  ██  ██   ██",
            "         █ │ ■■■■ │ █         ██    ███████  ██████   ██ ██ ██  ██   ██",
            "         █ └──────┘ █         ██    ██   ██  ██  ██   ██  ████  ██   ██",
            "         █   ▄▄▄▄   █         ██    ██   ██  ██   ██  ██   ███   █████",
            "         █   ████   █",
            "         ▀▀▀▀▀▀▀▀▀▀▀▀      ────────────────────────────────────────────",
            "                           ■  twenty configurations, one key to boot  ■",
            "",
            "",
            "      Tarno Software Workshop",
            "",
            "      Harbour Lane 4",
            "",
            "      Linden Bay",
            "",
            "Tarno Software Workshop  Tarno 4.1",
            "The boot configuration manager: twenty CONFIG.SYS and AUTOEXEC.BAT pairs.",
            "Free to use and to share. Keep a copy of your start-up files.",
            "╔══════════════════════════════════════════════════════════════════════════════╗",
            "║  F10 rewrites c:\\config.sys and c:\\autoexec.bat and restarts the machine.    ║",
            "║  Alt+1..Alt+0 act as F1..F10, at the menu Esc then a digit too.  F5: help.   ║",
            "╚══════════════════════════════════════════════════════════════════════════════╝",
            "                          Press Any Key to Continue",
        },
        testing::ColourMap('W')
            .rows(20, 20, 'w')
            .at(18, 1, "wwwwwwwwwwwwwwwwwwwwwwwwwyyyyywwww")
            .at(20, 62, 19, 'W'),
        {{'w', machine::make_attribute(7, 1, false)},
         {'W', machine::make_attribute(15, 1, false)},
         {'y', machine::make_attribute(14, 1, false)}}));
}

TEST(TitleScreen, KeyTypedAheadEndsTheWaitAndLeavesGrey) {
    testing::HeadlessRun run;
    run.keyboard.type_ahead(machine::function_key(5));
    shell::show_title_screen(*run.console);
    // The key that ends the wait is used up, not left for the next reader.
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    for (int row : {1, 13, 25}) {
        EXPECT_EQ(run.cell(row, 40).character, ' ');
        // Rows 1 and 13 are blank on the title screen too, so there only the attribute shows the
        // clearing.
        EXPECT_EQ(run.cell(row, 40).attribute, machine::make_attribute(0, 7, false));
    }
}

TEST(TitleScreen, PageDownDoesNotEndTheWait) {
    testing::HeadlessRun run;
    run.keyboard.type_ahead(machine::extended_key(machine::scan::page_down));
    run.keyboard.press(machine::character_key('x'));
    shell::show_title_screen(*run.console);
    // Had Page Down ended the wait, the 'x' would still be queued here.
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
    // Columns 28 to 52 are the prompt's 25 characters, its blank at each end included.
    for (int c = 28; c <= 52; ++c) prompt += static_cast<char>(shown.at(25, c).character);
    EXPECT_EQ(prompt, " Press a key to continue ");
    EXPECT_EQ(shown.at(25, 28).attribute, machine::make_attribute(14, 1, false));
    EXPECT_EQ(shown.at(25, 27).character, ' ');
    // This cell held the 'r' of "Press" at the wait.
    EXPECT_EQ(run.cell(25, 30).character, ' ');
    // Unlike the title screen, the pause clears in the colours it was called with.
    EXPECT_EQ(run.cell(1, 1).attribute, machine::make_attribute(14, 1, false));
    EXPECT_EQ(run.console->cursor_row(), 1);
}

}  // namespace
}  // namespace tarno
