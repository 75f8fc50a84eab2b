// Keys and ends on a real terminal (tmux): nothing acts unseen at the size
// notice, the terminal's own size, the keypad told apart, presses that come
// together, the stand-ins for the function keys, Esc where the program reads
// it, and the exit statuses.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

constexpr const char* original_config = "*      Standard\r\n";

void prepare_machine(const TempFolder& c) {
    std::string menu;
    for (const char* name : {"Standard", "Windows", "Games"}) menu += std::string(name) + "\r\n";
    c.write("bootmenu.cfg", menu);
    c.write("syscfg.003", "*      Games\r\nFILES=20\r\n");
    c.write("sysexec.003", ":      Games\r\n");
    c.write("CONFIG.SYS", original_config);
}

// A profile beside the machine with this restart command (TOML array items).
// Slot 1 has its set files unless it is to be empty.
std::function<void(const TempFolder&)> with_restart(const std::string& command,
                                                    bool empty_slot = false) {
    return [command, empty_slot](const TempFolder& c) {
        prepare_machine(c);
        if (!empty_slot) {
            c.write("syscfg.001", "*      Standard\r\n");
            c.write("sysexec.001", ":      Standard\r\n");
        }
        c.write("machine.toml",
                "[drives]\nC = \".\"\n[dos]\ncurrent_directory = 'C:\\'\n"
                "[restart]\ncommand = [" +
                    command + "]\n");
    };
}

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
};

TEST_F(KeysTest, KeysAtTheSizeNoticeChangeNothing) {
    TarnoRun run(prepare_machine, TarnoStart{"tmux-256color", 80, 24});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& screen) {
        return screen.contains("this one is 80x24") && screen.contains("printf '\\e[8;25;80t'") &&
               screen.contains("set -g status off");
    })) << run.session().screen().dump();
    run.session().send_keys({"Space", "Down", "Down", "F10"});
    settle();
    EXPECT_FALSE(run.ended());
    EXPECT_EQ(run.folder().read("CONFIG.SYS"), original_config);
    EXPECT_FALSE(run.folder().exists("autoexec.bat"));
    // Enlarged, the screen comes back as it stands: the title still waits.
    run.session().resize(80, 25);
    EXPECT_TRUE(run.wait_for_title()) << run.session().screen().dump();
}

TEST_F(KeysTest, ExportedLinesDoNotHideTheTerminalsOwnSize) {
    TarnoRun run(prepare_machine, TarnoStart{"tmux-256color", 80, 25, "LINES=24 COLUMNS=70"});
    EXPECT_TRUE(run.wait_for_title()) << run.session().screen().dump();
}

TEST_F(KeysTest, ATerminalThatCannotPlaceTheCursorIsRefused) {
    TarnoRun run(prepare_machine, TarnoStart{"tmux-256color", 80, 25, "TERM=dumb"});
    EXPECT_EQ(run.status(), 2);
    EXPECT_EQ(run.folder().read("tarno.stderr"),
              "tarno: the terminal type \"dumb\" cannot place the cursor (see TERM)\n");
}

// Application keypad mode is on: tmux sends the keypad's 2 as ESC O r.
TEST_F(KeysTest, KeypadTwoWithNumLockMovesTheSelectionDown) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"KP2"});
    EXPECT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.at(11, 7).blink; }))
        << run.session().screen().dump();
    EXPECT_FALSE(run.session().screen().at(10, 7).blink);
}

// The entry of slot n blinks.
bool selected(const PaneScreen& screen, int slot) {
    return screen.at(slot <= 10 ? slot + 9 : slot - 1, slot <= 10 ? 7 : 47).blink;
}

// Downs that reach tarno in one write all count, the last one too, without
// waiting for another key.
TEST_F(KeysTest, DownsThatComeTogetherAllMoveTheSelection) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"Down", "Down"});
    EXPECT_TRUE(run.session().wait_for([](const PaneScreen& s) { return selected(s, 3); },
                                       std::chrono::milliseconds(50)))
        << run.session().screen().dump();
}

// A storm of 10,000 Downs from slot 1 ends on slot 1, once the screen has
// come to rest.
TEST_F(KeysTest, AStormOfDownsEndsWhereItShould) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"-N", "10000", "KP2"});
    std::string before;
    ASSERT_TRUE(run.session().wait_for([&before](const PaneScreen& s) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return std::exchange(before, s.dump()) == s.dump();
    })) << run.session().screen().dump();
    EXPECT_TRUE(selected(run.session().screen(), 1)) << run.session().screen().dump();
    EXPECT_FALSE(selected(run.session().screen(), 20));
}

// Application keypad mode: the keypad's 2 and 0 type 20 into an F8 line.
TEST_F(KeysTest, KeypadDigitsTypeIntoAnF8Line) {
    TarnoRun run(prepare_machine);
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"F8"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.contains("Do you want to change it?");
    })) << run.session().screen().dump();
    run.session().send_keys({"n", "Enter"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.contains("enter your config.sys parameters");
    })) << run.session().screen().dump();
    run.session().send_keys({"F", "I", "L", "E", "S", "=", "KP2", "KP0", "Enter", "Enter"});
    ASSERT_TRUE(run.session().wait_for(menu_shown)) << run.session().screen().dump();
    EXPECT_EQ(run.folder().read("syscfg.001"), "*      Standard\r\nFILES=20\r\n");
}

// Esc in F7's picker leaves it at once; a 2 typed next answers the name
// question and does not start F2.
TEST_F(KeysTest, EscInThePickerActsAtOnce) {
    TarnoRun run([](const TempFolder& c) {
        prepare_machine(c);
        c.write("paths.cfg", "c:\\\r\nc:\\DOS\r\n");
    });
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"F7"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.contains("to exit"); }))
        << run.session().screen().dump();
    const auto question = [](const PaneScreen& s) {
        return s.contains("Do you want to change it?");
    };
    run.session().send_keys({"Escape"});
    EXPECT_TRUE(run.session().wait_for(question, std::chrono::milliseconds(100)))
        << run.session().screen().dump();
    ASSERT_TRUE(run.session().wait_for(question)) << run.session().screen().dump();
    run.session().send_keys({"2"});
    settle();
    EXPECT_TRUE(run.session().screen().contains("Do you want to change it?  y/[n]2"))
        << run.session().screen().dump();
    EXPECT_FALSE(run.session().screen().contains("Current Environment Variables"));
}

TEST_F(KeysTest, AltOneAndEscThenOneEndLikeF1) {
    for (const std::vector<std::vector<std::string>>& presses :
         {std::vector<std::vector<std::string>>{{"M-1"}}, {{"Escape"}, {"1"}}}) {
        TarnoRun run(prepare_machine);
        ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
        for (const std::vector<std::string>& keys : presses) {
            run.session().send_keys(keys);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(run.status(), 0);
        EXPECT_TRUE(run.session().screen(true).contains("The current configuration level is for:"))
            << run.session().screen(true).dump();
    }
}

TEST_F(KeysTest, AMissingMenuFileExitsOneWithTheLineOnStandardError) {
    TarnoRun run;
    ASSERT_TRUE(run.wait_for_title());
    run.session().send_keys({"x"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& screen) {
        return screen.contains("Hit any key to return to system");
    })) << run.session().screen().dump();
    settle();  // keys typed during the report's short pause do not count
    run.session().send_keys({"y"});
    EXPECT_EQ(run.status(), 1);
    EXPECT_EQ(run.folder().read("tarno.stderr"),
              "tarno: File not found: bootmenu.cfg (C:\\, host folder " +
                  std::filesystem::canonical(run.folder().path()).string() + ")\n");
}

TEST_F(KeysTest, TheRestartCommandsStatusIsTarnos) {
    const struct {
        std::string command;
        int status;
        std::string error;
    } cases[] = {
        {"\"sh\", \"-c\", \"pwd > restarted.txt; exit 7\"", 7, ""},
        {"\"tarno-no-such-program\"", 127,
         "tarno: cannot start restart command 'tarno-no-such-program': No such file or "
         "directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TarnoRun run(with_restart(c.command),
                     TarnoStart{"tmux-256color", 80, 25, "", "--machine machine.toml"});
        ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
        run.session().send_keys({"F10"});
        EXPECT_EQ(run.status(), c.status);
        EXPECT_EQ(run.folder().read("tarno.stderr"), c.error);
        EXPECT_EQ(run.folder().read("stty.after"), run.folder().read("stty.before"));
    }
}

// A drive folder whose host name holds terminal controls: the fatal report's
// line on standard error shows them as escapes.
TEST_F(KeysTest, ControlBytesOfAHostNameReachStandardErrorAsEscapes) {
    TarnoRun run(
        [](const TempFolder& c) {
            std::filesystem::create_directory(c.path() / "c\x1b]0;EVIL\x07");
            c.write("machine.toml",
                    "[drives]\nC = \"c\\u001b]0;EVIL\\u0007\"\n"
                    "[dos]\ncurrent_directory = 'C:\\'\n");
        },
        TarnoStart{"tmux-256color", 80, 25, "", "--machine machine.toml"});
    ASSERT_TRUE(run.wait_for_title()) << run.session().screen().dump();
    run.session().send_keys({"x"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& screen) {
        return screen.contains("Hit any key to return to system");
    })) << run.session().screen().dump();
    settle();
    run.session().send_keys({"y"});
    EXPECT_EQ(run.status(), 1);
    EXPECT_EQ(run.folder().read("tarno.stderr"),
              "tarno: File not found: bootmenu.cfg (C:\\, host folder " +
                  std::filesystem::canonical(run.folder().path()).string() +
                  "/c\\x1b]0;EVIL\\x07)\n");
}

// F10 on a slot without set files: the start-up files stay, the restart
// command does not run, and the run fails with the file named on standard
// error once the terminal is back.
TEST_F(KeysTest, F10OnAnEmptySlotFailsWithoutTheRestart) {
    TarnoRun run(with_restart("\"sh\", \"-c\", \"pwd > restarted.txt\"", true),
                 TarnoStart{"tmux-256color", 80, 25, "", "--machine machine.toml"});
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"F10"});
    EXPECT_EQ(run.status(), 1);
    EXPECT_EQ(run.folder().read("tarno.stderr"),
              "tarno: File not found: sysexec.001 (C:\\, host folder " +
                  std::filesystem::canonical(run.folder().path()).string() + ")\n");
    EXPECT_FALSE(run.folder().exists("restarted.txt"));
    EXPECT_EQ(run.folder().read("CONFIG.SYS"), original_config);
    EXPECT_EQ(run.folder().read("stty.after"), run.folder().read("stty.before"));
}

}  // namespace
}  // namespace tarno::testing
