// The built program on a real terminal (tmux): screen, keys, signals, resizes.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "support/headless_run.h"
#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

class TerminalTest : public ::testing::TestWithParam<std::string> {
protected:
    // A skip in SetUp also keeps the test body from running, so no session is started without
    // tmux.
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

// 16 colours, and 8 colours with bold for the bright ones.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTest, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& tested) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen of tmux-256color has to go.
                             return tested.param == "screen" ? std::string("screen")
                                                             : std::string("tmux_256color");
                         });

TEST_P(TerminalTest, ShowsTheTitleScreenWithGlyphsAndColours) {
    TarnoRun run(GetParam());
    ASSERT_TRUE(run.wait_for_title()) << run.session().screen().dump();
    const PaneScreen screen = run.session().screen();
    ASSERT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.text(21, 1, 2), "\u2554\u2550");
    EXPECT_EQ(screen.text(21, 80, 1), "\u2557");
    EXPECT_EQ(screen.text(22, 1, 1), "\u2551");
    EXPECT_EQ(screen.text(23, 80, 1), "\u2551");
    EXPECT_EQ(screen.text(24, 1, 2), "\u255A\u2550");
    EXPECT_EQ(screen.text(24, 80, 1), "\u255D");
    // The prompt is 25 characters long from column 27, so it ends at 27 + 25 - 1 = 51.
    for (int column = 27; column <= 51; ++column) {
        const PaneCell& cell = screen.at(25, column);
        EXPECT_TRUE(cell.looks_foreground(15)) << "column " << column;  // bright white
        EXPECT_EQ(cell.background, 4) << "column " << column;           // blue
    }
    // The product title in yellow (DOS 14 is the terminal's bright colour 3).
    EXPECT_EQ(screen.text(18, 26, 9), "Tarno 4.1");
    // DOS and the terminal swap the red and blue bits: 14 is 8 + 6, 6 (110) becomes 3 (011), and 8
    // + 3 = 11.
    EXPECT_EQ(screen.at(18, 26).shown_foreground(), 11);
    // The last cell is drawn (blue) and nothing scrolled: the box top stays on row 21.
    EXPECT_EQ(screen.at(25, 80).background, 4);
    EXPECT_EQ(screen.at(1, 1).background, 4);
}

TEST_P(TerminalTest, CtrlCIsAKeyNotASignal) {
    TarnoRun run(GetParam());
    ASSERT_TRUE(run.wait_for_title());
    run.session().send_keys({"C-c"});
    // The key ends the title screen's wait; a signal would end the run with 128 + SIGINT.
    ASSERT_TRUE(run.session().wait_for(
        [&](const PaneScreen& screen) { return run.ended() || !screen.contains(title_prompt); }));
    // The key may also end the program by itself, so an ended run passes unless its status is 130
    // (128 + 2).
    if (run.ended()) {
        EXPECT_NE(run.status(), 128 + SIGINT);
    }
}

TEST_P(TerminalTest, SigtermRestoresTheTerminalAndLeavesTheScreenReadable) {
    TarnoRun run(GetParam());
    ASSERT_TRUE(run.wait_for_title());
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    // status() waits for the session to end, and stty.after is written last, so this must come
    // before the reads below. A shell reports 143 (128 + 15) for an unhandled SIGTERM too; the
    // equal settings show that the terminal was restored.
    EXPECT_EQ(run.status(), 128 + SIGTERM);
    EXPECT_EQ(run.folder().read("stty.after"), run.folder().read("stty.before"));
    // The last screen stays in the terminal's text, in its colours.
    const PaneScreen text = run.session().screen(true);
    EXPECT_TRUE(text.contains("\u2554\u2550\u2550\u2550")) << text.dump();
    // The prompt's row is searched for, since leaving the full screen can move the text; rows
    // count from 1, so 0 means not found.
    int prompt_row = 0;
    for (int row = 1; row <= text.rows(); ++row) {
        if (text.row_text(row).find(title_prompt) != std::string::npos) prompt_row = row;
    }
    ASSERT_NE(prompt_row, 0) << text.dump();
    EXPECT_EQ(text.at(prompt_row, 27).shown_foreground(), 15);
    EXPECT_EQ(text.at(prompt_row, 27).background, 4);
}

TEST_P(TerminalTest, ASmallTerminalShowsANoticeUntilItIsEnlarged) {
    TarnoRun run(GetParam());
    ASSERT_TRUE(run.wait_for_title());
    // Too small both ways. Waiting for the prompt to go as well shows that the notice replaced the
    // title rather than being drawn over it.
    run.session().resize(70, 20);
    EXPECT_TRUE(run.session().wait_for([](const PaneScreen& screen) {
        return screen.contains("Tarno needs a terminal of at least 80x25; this one is 70x20.") &&
               !screen.contains(title_prompt);
    })) << run.session().screen().dump();
    run.session().resize(80, 25);
    EXPECT_TRUE(run.wait_for_title()) << run.session().screen().dump();
    const PaneScreen screen = run.session().screen();
    EXPECT_EQ(screen.text(21, 1, 1), "\u2554");
    EXPECT_EQ(screen.text(24, 80, 1), "\u255D");
    EXPECT_FALSE(screen.contains("Tarno needs a terminal"));
}

TEST(TerminalStart, RefusesToRunWithoutATerminal) {
    TempFolder folder;
    // Both streams are redirected away from a terminal even when the tests themselves run on one;
    // the message goes to a file to be read back.
    const std::string command = "cd " + folder.path().string() + " && " + TARNO_BINARY +
                                " < /dev/null > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // system returns a wait status rather than the exit code, so it is compared only with zero;
    // the message tells a refusal from a failed cd.
    EXPECT_NE(status, 0);
    EXPECT_NE(
        folder.read("err.txt").find("standard input and standard output must both be a terminal"),
        std::string::npos)
        << folder.read("err.txt");
}

}  // namespace
}  // namespace tarno::testing
