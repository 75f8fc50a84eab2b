// A stop from the shell's job control (SIGTSTP): the shell gets its terminal
// back as it was, and `fg` brings the screen back where the run left it.

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

TEST(Stop, TheShellGetsItsTerminalBackAndFgDrawsTheScreenAgain) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TempFolder c;
    c.write("bootmenu.cfg", "Standard\r\nWindows\r\n");
    c.write("config.sys", "DOS=HIGH\r\n");
    TmuxSession session("bash --norc --noprofile -i", c.path());
    session.send_keys({"stty -g > stty.before; sh -c 'echo $$ > tarno.pid; LC_ALL=C.UTF-8 exec " +
                           std::string(TARNO_BINARY) + "'",
                       "Enter"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains(title_prompt); }))
        << session.screen().dump();
    session.send_keys({"x"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains("Windows"); }));
    ASSERT_EQ(::kill(std::stoi(c.read("tarno.pid")), SIGTSTP), 0);
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains("Stopped"); }))
        << session.screen().dump();
    // The shell's answer, not the echo of the command line: the file is written.
    session.send_keys({"stty -g > stty.stopped; echo saved-$((6 * 7))", "Enter"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains("saved-42"); }));
    EXPECT_EQ(c.read("stty.stopped"), c.read("stty.before"));
    session.send_keys({"fg", "Enter"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) {
        return s.text(8, 20, 9) == " m a k e " && s.text(10, 20, 8) == "Standard";
    })) << session.screen().dump();
    EXPECT_FALSE(session.screen().contains("Stopped"));
    // The keys work again, in the program's settings: Down moves the selection.
    session.send_keys({"Down"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.at(11, 20).blink; }))
        << session.screen().dump();
    EXPECT_FALSE(session.screen().at(10, 20).blink);
    session.send_keys({"F1"});
    ASSERT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains("DOS=HIGH"); }));
    session.send_keys({"echo ended $?", "Enter"});  // fg's status is the run's
    EXPECT_TRUE(session.wait_for([](const PaneScreen& s) { return s.contains("ended 0"); }))
        << session.screen().dump();
}

}  // namespace
}  // namespace tarno::testing
