/*
 * Checks what describe_terminal reads from the terminfo database and the exact words with which it
 * refuses a type it cannot use. Refusals arrive as exceptions, which a helper turns into text to
 * compare. A type the system lacks is compiled into a temporary folder, and TERMINFO points there
 * while the object lives.
 */
#include "machine/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/headless_run.h"

namespace tarno::machine {
namespace {

std::string refusal(const std::string& type) {
    try {
        describe_terminal(type);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // No expected message equals this word, so a type accepted by mistake fails the comparison.
    return "accepted";
}

// A terminfo folder of its own, with one compiled entry, for as long as the
// test runs.
class OwnTerminfo {
public:
    explicit OwnTerminfo(const std::string& source) {
        folder_.write("entry.src", source);
        const std::string command = "tic -x -o '" + folder_.path().string() + "' '" +
                                    (folder_.path() / "entry.src").string() + "' 2>/dev/null";
        compiled_ = std::system(command.c_str()) == 0;
        const char* old = std::getenv("TERMINFO");
        // Copied, because the setenv below may invalidate the pointer that getenv returned.
        if (old) old_ = old;
        had_old_ = old != nullptr;
        ::setenv("TERMINFO", folder_.path().c_str(), 1);
    }
    // The body runs before folder_ is destroyed, so TERMINFO no longer names the folder when it
    // goes.
    ~OwnTerminfo() {
        if (had_old_)
            ::setenv("TERMINFO", old_.c_str(), 1);
        else
            ::unsetenv("TERMINFO");
    }
    bool compiled() const { return compiled_; }

private:
    testing::TempFolder folder_;
    bool compiled_ = false;
    bool had_old_ = false;
    std::string old_;
};

TEST(Terminfo, ARefusalSaysWhy) {
    EXPECT_EQ(refusal(""), "unknown terminal type \"\" (TERM is not set)");
    EXPECT_EQ(refusal("tarno-no-such-terminal"),
              "unknown terminal type \"tarno-no-such-terminal\": terminfo has no entry for it, "
              "or too little (see TERM)");
    EXPECT_EQ(refusal("dumb"), "the terminal type \"dumb\" cannot place the cursor (see TERM)");
}

TEST(Terminfo, AHardcopyTerminalIsRefusedAsOne) {
    // The hc flag is what marks the entry as a hardcopy terminal.
    const OwnTerminfo terminfo("tarno-printer|a printing terminal,\n\thc, cols#80,\n");
    if (!terminfo.compiled()) GTEST_SKIP() << "tic could not compile the entry";
    EXPECT_EQ(refusal("tarno-printer"),
              "the terminal type \"tarno-printer\" is a hardcopy terminal (see TERM)");
}

TEST(Terminfo, ReadsTheCapabilitiesOfTheTable) {
    const TerminalDescription xterm = describe_terminal("xterm-256color");
    // The string is kept unexpanded: %i makes both parameters count from 1, so row 4, column 9
    // would become "\x1b[5;10H".
    EXPECT_EQ(xterm.move_cursor, "\x1b[%i%p1%d;%p2%dH");
    EXPECT_EQ(xterm.clear_to_line_end, "\x1b[K");
    EXPECT_EQ(xterm.ring_bell, "\a");
    EXPECT_EQ(xterm.colours, 256);
    EXPECT_TRUE(xterm.wrap_pending);
}

}  // namespace
}  // namespace tarno::machine
