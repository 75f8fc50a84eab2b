// How a run on a real terminal ends under signals: F10 finishes both copies
// before a signal ends the run, every terminating signal gives the terminal
// back whole, a terminal that stalls does not keep the program alive, and a
// Ctrl+Z typed while the run ends does no harm.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/headless_run.h"
#include "terminal/key_bytes.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

using std::chrono::milliseconds;

using namespace key_bytes;

// A menu to stand at, and a start-up file for the exit to show.
void prepare_menu(const TempFolder& c) {
    c.write("bootmenu.cfg", "Standard\r\n");
    c.write("CONFIG.SYS", "*      Standard\r\n");
}

// Slot 1's set files are a few MB, so F10's copies take a while; the start-up
// files hold the old configuration.
void prepare_activation(const TempFolder& c) {
    c.write("bootmenu.cfg", "New\r\n");
    c.write("syscfg.001", "*      New\r\n" + std::string(2 << 20, 'c') + "\r\n");
    c.write("sysexec.001", ":      New\r\n" + std::string(3 << 20, 'a') + "\r\n");
    c.write("CONFIG.SYS", "*      Old\r\n");
    c.write("AUTOEXEC.BAT", ":      Old\r\n");
}

// 100 runs: F10, then SIGHUP or SIGTERM at a random moment within 50 ms (and
// in some runs SIGINT just after). The
// start-up files are both old or both new after every run; a signal that
// came during the activation ends the run with 128 + n once both are copied.
TEST(Ending, F10CopiesBothFilesBeforeASignalEndsTheRun) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 50000);
    int held_through_activation = 0;
    for (int i = 0; i < 100; ++i) {
        const TempFolder c = TempFolder::in_memory();
        prepare_activation(c);
        PtyRun run(c.path());
        ASSERT_TRUE(run.open_menu()) << run.output();
        run.send(f10);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        const int number = i % 2 == 0 ? SIGHUP : SIGTERM;
        run.signal(number);
        // Every third run a second signal follows; during F10 it is held too.
        const bool twice = i % 3 == 0;
        if (twice) {
            std::this_thread::sleep_for(milliseconds(1));
            run.signal(SIGINT);
        }
        const int status = exit_status(run.wait(milliseconds(10000)));

        const bool config_new = c.read("CONFIG.SYS").starts_with("*      New");
        const bool autoexec_new = c.read("AUTOEXEC.BAT").starts_with(":      New");
        ASSERT_EQ(config_new, autoexec_new) << "run " << i << ", status " << status;
        if (config_new) {
            ASSERT_EQ(c.read("CONFIG.SYS"), c.read("syscfg.001")) << "run " << i;
            ASSERT_EQ(c.read("AUTOEXEC.BAT"), c.read("sysexec.001")) << "run " << i;
        }
        // Ended by the signal (before F10 was read, or after the copies), or
        // the run ended before the signal came (which may then end the
        // process by its default action, the terminal already given back).
        // A second signal outside the activation (before F10 was read, or
        // while the terminal is given back) ends the run at once; one that
        // comes after the terminal was given back ends the process as it
        // would any other.
        ASSERT_TRUE(status == 128 + number ||
                    (config_new && (status == 0 || status == 1000 + number)) ||
                    (twice && (status == 128 + SIGINT || status == 1000 + SIGINT)))
            << "run " << i << ", status " << status;
        ASSERT_TRUE(same_settings(run.settings(), run.settings_at_start())) << "run " << i;
        if (config_new && status == 128 + number) ++held_through_activation;
    }
    EXPECT_GT(held_through_activation, 0);
}

// 50 runs: F1, and Ctrl+Z typed again and again while the run ends. Never a
// crash; the exit to DOS ends with 0.
TEST(Ending, CtrlZTypedWhileTheRunEndsDoesNoHarm) {
    for (int i = 0; i < 50; ++i) {
        const TempFolder c = TempFolder::in_memory();
        prepare_menu(c);
        PtyRun run(c.path());
        ASSERT_TRUE(run.open_menu()) << run.output();
        run.send(f1);
        std::optional<int> status;
        for (int burst = 0; burst < 200 && !status; ++burst) {
            run.send("\x1a");
            status = run.wait(milliseconds(1));
        }
        if (!status) status = run.wait(milliseconds(5000));
        ASSERT_EQ(exit_status(status), 0) << "run " << i;
        EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start())) << "run " << i;
    }
}

// Signals the program did not handle before: each ends the run as SIGTERM
// does, with the terminal's settings exactly as at the start and the screen
// given back.
TEST(Ending, EveryTerminatingSignalGivesTheTerminalBack) {
    for (const int number : {SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGRTMIN + 3}) {
        const TempFolder c;
        prepare_menu(c);
        PtyRun run(c.path());
        ASSERT_TRUE(run.open_menu()) << run.output();
        run.signal(number);
        EXPECT_EQ(exit_status(run.wait(milliseconds(5000))), 128 + number) << "signal " << number;
        EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start())) << "signal " << number;
        EXPECT_TRUE(screen_given_back(run.output())) << "signal " << number;
    }
}

// Two ending signals before the program acts on the first end it at once, in
// the handler: the settings back, the alternate screen left.
TEST(Ending, ASecondSignalEndsAtOnceAndLeavesTheAlternateScreen) {
    const TempFolder c;
    prepare_menu(c);
    PtyRun run(c.path());
    ASSERT_TRUE(run.open_menu()) << run.output();
    run.signal(SIGSTOP);  // both wait; on SIGCONT they come one after the other
    run.signal(SIGHUP);
    run.signal(SIGTERM);
    run.signal(SIGCONT);
    const int status = exit_status(run.wait(milliseconds(5000)));
    EXPECT_TRUE(status == 128 + SIGHUP || status == 128 + SIGTERM) << status;
    EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start()));
    EXPECT_TRUE(screen_given_back(run.output()));
}

// The terminal stops reading: the program blocks writing to it. One SIGTERM
// still ends it within a second, and the terminal's settings are back.
TEST(Ending, ATerminalThatStopsReadingCannotKeepTheProgramAlive) {
    const TempFolder c;
    prepare_menu(c);
    PtyRun run(c.path());
    ASSERT_TRUE(run.open_menu()) << run.output();
    // Each arrow redraws two entries; the output nobody reads fills the
    // terminal until the program blocks writing, and then reads no more keys.
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(8000);
    auto last_taken = std::chrono::steady_clock::now();
    bool blocked = false;
    while (!blocked && std::chrono::steady_clock::now() < give_up) {
        if (run.send(down) > 0) last_taken = std::chrono::steady_clock::now();
        blocked = std::chrono::steady_clock::now() - last_taken > milliseconds(300);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ASSERT_TRUE(blocked) << "the program kept reading keys";
    ASSERT_FALSE(run.wait(milliseconds(0), false));
    run.signal(SIGTERM);
    const std::optional<int> status = run.wait(milliseconds(1000), false);
    ASSERT_TRUE(status) << "still running a second after the SIGTERM";
    EXPECT_EQ(exit_status(status), 128 + SIGTERM);
    EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start()));
}

// F3's paper copy to a printer file that is a named pipe nobody reads: the
// printer does not answer. One SIGTERM, one SIGHUP or the terminal closed then
// ends the run within a second, with 128 + n and the terminal's settings back.
TEST(Ending, APrinterThatNobodyReadsCannotKeepTheProgramAlive) {
    constexpr const char* f3 = "\x1b[13~";
    constexpr int hang_up = 0;
    for (const int number : {SIGTERM, SIGHUP, hang_up}) {
        SCOPED_TRACE(number);
        const TempFolder c;
        prepare_menu(c);
        c.write("syscfg.001", "*      Standard\r\nFILES=20\r\n");
        c.write("sysexec.001", ":      Standard\r\n");
        ASSERT_EQ(::mkfifo((c.path() / "lpt1.txt").c_str(), 0600), 0);
        PtyRun run(c.path());
        ASSERT_TRUE(run.open_menu()) << run.output();
        run.send(f3);
        for (const auto& [after, keys] :
             std::vector<std::pair<const char*, const char*>>{{"(y/n)", "y\r"},
                                                              {"y/[n]", "y\r"},
                                                              {"arrows", "Renamed\r"},
                                                              {"change it?", "y\r"},
                                                              {"hardcopy", "y\r"}}) {
            ASSERT_TRUE(run.read_until(after)) << run.output();
            run.send(keys);
        }
        run.read_for(milliseconds(300));  // at the printer
        if (number == hang_up) {
            run.hang_up();
        } else {
            run.signal(number);
        }
        const std::optional<int> status = run.wait(milliseconds(1000));
        ASSERT_TRUE(status) << "still running a second after the signal";
        EXPECT_EQ(exit_status(status), 128 + (number == hang_up ? SIGHUP : number));
        if (number != hang_up) {
            EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start()));
        }
    }
}

// Each kind of screen the program waits on, reached from the main menu, and
// what it leaves on disk when a signal ends the run there.
struct WaitingScreen {
    const char* name;
    std::vector<std::pair<const char*, std::string>> steps;  // keys, then the text they bring
    const char* set_file;  // syscfg.001 afterwards; nullptr: as it was
};

// Types each step's keys and waits for the text they bring.
bool reach(PtyRun& run, const WaitingScreen& screen) {
    for (const auto& [after, keys] : screen.steps) {
        const std::size_t seen = run.output().size();
        run.send(keys);
        const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
        while (run.output().find(after, seen) == std::string::npos) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            run.read_for(milliseconds(1));
        }
    }
    run.read_for(milliseconds(20));  // drawn and waiting
    return true;
}

// SIGTERM, SIGHUP and SIGINT, and a terminal closed under the program, on the
// main menu, a dialog, the pager and a line entry that holds a file open: the
// run ends with 128 + n (SIGHUP for a closed terminal) within a second and
// without spinning, the terminal's settings are exactly as before, the screen
// is given back, and what was typed into the open file is in it.
TEST(Ending, EverySignalOnEveryScreenEndsCleanly) {
    const std::string old_set = "*      Standard\r\n";
    const WaitingScreen screens[] = {
        {"main menu", {}, nullptr},
        {"slot entry dialog", {{"(y/n)", f3}, {"y/[n]", "y\r"}}, nullptr},
        {"pager", {{"Page", f5}}, nullptr},
        {"line entry",
         {{"y/[n]", f8},
          {"parameters", "n\r"},
          {"FILES=30", "FILES=30\r"},
          {"BUFFERS=20", "BUFFERS=20\r"}},
         "*      Standard\r\nFILES=30\r\nBUFFERS=20\r\n"},
    };
    constexpr int hang_up = 0;
    for (const WaitingScreen& screen : screens) {
        for (const int number : {SIGTERM, SIGHUP, SIGINT, hang_up}) {
            SCOPED_TRACE(std::string(screen.name) + ", signal " + std::to_string(number));
            const TempFolder c;
            prepare_menu(c);
            c.write("syscfg.001", old_set);
            c.write("sysexec.001", ":      Standard\r\n");
            PtyRun run(c.path());
            ASSERT_TRUE(run.open_menu()) << run.output();
            ASSERT_TRUE(reach(run, screen)) << run.output();
            if (number == hang_up) {
                run.hang_up();
            } else {
                run.signal(number);
            }
            const std::optional<int> status = run.wait(milliseconds(1000));
            ASSERT_TRUE(status) << "still running a second after the signal";
            EXPECT_EQ(exit_status(status), 128 + (number == hang_up ? SIGHUP : number));
            EXPECT_LT(run.cpu_time(), milliseconds(500));
            EXPECT_EQ(c.read("syscfg.001"), screen.set_file ? screen.set_file : old_set);
            EXPECT_EQ(c.read("bootmenu.cfg"), "Standard\r\n");
            if (number != hang_up) {
                EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start()));
                EXPECT_TRUE(screen_given_back(run.output()));
            }
        }
    }
}

}  // namespace
}  // namespace tarno::testing
