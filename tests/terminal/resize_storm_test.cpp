// A terminal resized through every size from 1x1 to 300x100, as fast as the
// resizes come and with a look at the narrowest and the tallest: the run
// shows the size notice or the screen at each, keeps going, and at 80x25
// draws the screen it had.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "support/editing_run.h"
#include "support/headless_run.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

using Milliseconds = std::chrono::milliseconds;

constexpr std::string_view title_prompt = "Press Any Key to Continue";

// Resizes and waits until the run has drawn anything for the new size.
bool drawn_at(PtyRun& run, int columns, int rows) {
    const std::size_t before = run.output().size();
    run.resize(columns, rows);
    for (int wait = 0; wait < 500 && run.output().size() == before; ++wait)
        run.read_for(Milliseconds(10));
    return run.output().size() > before;
}

// The output's last part, for failure messages.
std::string tail(const PtyRun& run) {
    const std::string& output = run.output();
    return output.substr(output.size() - std::min<std::size_t>(output.size(), 2000));
}

// Reads until the text comes after the first `from` bytes of the output.
bool shown_since(PtyRun& run, std::string_view text, std::size_t from) {
    for (int wait = 0; wait < 500 && run.output().find(text, from) == std::string::npos; ++wait)
        run.read_for(Milliseconds(10));
    return run.output().find(text, from) != std::string::npos;
}

TEST(ResizeStorm, EverySizeShowsTheNoticeOrTheScreenAndTheScreenComesBack) {
    const TempFolder folder = TempFolder::in_memory();
    folder.write("bootmenu.cfg", numbered_menu(20));
    PtyRun run(folder.path());
    ASSERT_TRUE(run.read_until(title_prompt)) << run.output();
    for (const auto& [columns, rows] : {std::pair{1, 1},
                                        {13, 1},
                                        {1, 100},
                                        {13, 25},
                                        {79, 100},
                                        {300, 24},
                                        {300, 100},
                                        {80, 25}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        ASSERT_TRUE(drawn_at(run, columns, rows)) << "nothing drawn";
        ASSERT_FALSE(run.wait(Milliseconds(0))) << run.output();
    }
    for (int columns = 1; columns <= 300; ++columns) {
        for (int rows = 1; rows <= 100; ++rows) run.resize(columns, rows);
        run.read_for(Milliseconds(0));
    }
    ASSERT_FALSE(run.wait(Milliseconds(0))) << tail(run);
    const std::size_t storm_end = run.output().size();
    ASSERT_TRUE(drawn_at(run, 80, 25));
    EXPECT_TRUE(shown_since(run, title_prompt, storm_end)) << tail(run);
    // The run goes on: the title's key opens the menu.
    run.send(" ");
    EXPECT_TRUE(run.read_until("num pad only")) << tail(run);
    run.signal(SIGTERM);
    EXPECT_EQ(exit_status(run.wait(Milliseconds(5000))), 128 + SIGTERM);
}

// The terminal stops reading while large frames come, so the run waits in a
// write; the resize that comes then is drawn once the terminal reads again,
// with no key or other signal to wake the run.
TEST(ResizeStorm, AResizeWhileAFrameWaitsForTheTerminalIsDrawnOnceItReads) {
    const TempFolder folder = TempFolder::in_memory();
    folder.write("bootmenu.cfg", numbered_menu(20));
    PtyRun run(folder.path());
    ASSERT_TRUE(run.read_until(title_prompt)) << run.output();
    // Some hundred kilobytes of frames where the terminal takes less than
    // seventy; a pause after each lets the run draw it.
    for (int frame = 0; frame < 200; ++frame) {
        run.resize(300, 100 - frame % 2);
        ASSERT_FALSE(run.wait(Milliseconds(2), false));
    }
    run.resize(80, 24);
    EXPECT_TRUE(run.read_until("this one is 80x24.")) << tail(run);
    const std::size_t noticed = run.output().size();
    ASSERT_TRUE(drawn_at(run, 80, 25));
    EXPECT_TRUE(shown_since(run, title_prompt, noticed)) << run.output().substr(noticed);
    run.signal(SIGTERM);
    EXPECT_EQ(exit_status(run.wait(Milliseconds(5000))), 128 + SIGTERM);
}

}  // namespace
}  // namespace tarno::testing
