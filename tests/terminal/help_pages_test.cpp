// F5 on a real terminal: both help screens, a key apart, then the menu again.

#include <gtest/gtest.h>

#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

// Terminal colours of DOS 15 on 1.
constexpr int blue = 4, bright_white = 15;

// With its outer spaces the prompt is 25 characters long, the width the waits below read from
// column 28 of row 25.
const std::string prompt = " Press a key to continue ";

// Two slots are enough, since the help pages are compared with fixed text only.
void prepare_machine(const TempFolder& c) {
    c.write("bootmenu.cfg", "Standard\r\nGames\r\n");
}

TEST(HelpPages, F5PagesThroughBothScreens) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TarnoRun run(prepare_machine);
    const TmuxSession& session = run.session();
    ASSERT_TRUE(run.wait_for_title()) << session.screen().dump();
    session.send_keys({"x"});
    ASSERT_TRUE(session.wait_for(menu_shown)) << session.screen().dump();

    session.send_keys({"F5"});
    // Both pages end in the same prompt, so the page number tells them apart; waiting for the
    // prompt too means the bottom row is drawn before the screen is captured.
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) {
        return s.text(2, 68, 11) == "Page 1 of 2" && s.text(25, 28, 25) == prompt;
    })) << session.screen().dump();
    const PaneScreen first = session.screen();
    EXPECT_EQ(first.text(2, 32, 14), "Tarno 4.1 Help");
    EXPECT_EQ(first.row_text(4),
              "    [F1]  Returns you to DOS. If your c:\\config.sys file has a header line");
    EXPECT_EQ(first.row_text(15),
              "    [F3]  Allows editing of existing SYSCFG.0nn and SYSEXEC.0nn files with-");
    EXPECT_EQ(first.row_text(22), "    [F5]  Displays these Help screens.");
    EXPECT_EQ(first.row_text(24), "");
    EXPECT_EQ(first.at(4, 5).shown_foreground(), bright_white);
    EXPECT_EQ(first.at(4, 5).background, blue);
    // Row 24 has no text, yet its cells must still carry the page's blue background.
    EXPECT_EQ(first.at(24, 40).background, blue);

    session.send_keys({"Space"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) {
        return s.text(2, 68, 11) == "Page 2 of 2" && s.text(25, 28, 25) == prompt;
    })) << session.screen().dump();
    const PaneScreen second = session.screen();
    // Only the first 19 characters are compared, up to the space after "Displays"; the rest of the
    // row is left open.
    EXPECT_EQ(second.row_text(4).substr(0, 19), "    [F6]  Displays ");
    EXPECT_EQ(second.row_text(7), "          menu location.");
    EXPECT_EQ(second.row_text(20), "          CTRL-ALT-DEL.");
    // The text ends on row 20, and the loop stops at 24 because row 25 holds the prompt.
    for (int row = 21; row <= 24; ++row) EXPECT_EQ(second.row_text(row), "") << row;
    // Column 11 is the C of "CTRL", after ten spaces of indent.
    EXPECT_EQ(second.at(20, 11).shown_foreground(), bright_white);
    EXPECT_EQ(second.at(20, 11).background, blue);
    EXPECT_FALSE(second.contains("\"")) << second.dump();

    session.send_keys({"Space"});
    EXPECT_TRUE(session.wait_for(menu_shown)) << session.screen().dump();
}

}  // namespace
}  // namespace tarno::testing
