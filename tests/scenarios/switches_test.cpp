// The switches from scripts, run as the built program on a fixture machine:
// --list, --current, --activate, --undo and --once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/run_end.h"
#include "shell/activation.h"
#include "support/headless_run.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

// Slot 1 Standard, 2 Games, 3 Café (code page 437), 4 unnamed, 6 Broken with
// no CONFIG.SYS set; the Standard pair in force.
void prepare(const TempFolder& c) {
    // Line N of this file names slot N, so the two blank lines leave slots 4 and 5 without a name
    // and put Broken at 6. The tests address slots by these positions, and a line added or removed
    // here moves the names after it.
    c.write("bootmenu.cfg", "Standard\r\nGames\r\nCaf\x82\r\n\r\n\r\nBroken\r\n");
    c.write("syscfg.001", standard_config);
    c.write("sysexec.001", standard_autoexec);
    c.write("syscfg.002", games_config);
    c.write("sysexec.002", games_autoexec);
    c.write("syscfg.003", games_config);
    c.write("sysexec.003", standard_autoexec);
    c.write("sysexec.006", games_autoexec);
    c.write("CONFIG.SYS", standard_config);
    c.write("AUTOEXEC.BAT", standard_autoexec);
}

// A profile for the folder with this restart command (TOML array items).
void with_restart(const TempFolder& c, const std::string& command) {
    // The command text is pasted between the brackets as it stands, so callers bring their own
    // quotes and commas. The folder stands in single quotes because TOML does no escaping there:
    // the doubled backslash is for C++ alone. The profile counts only in runs that pass --machine
    // machine.toml.
    c.write("machine.toml",
            "[drives]\nC = \".\"\n[dos]\ncurrent_directory = 'C:\\'\n"
            "[restart]\ncommand = [" +
                command + "]\n");
}

// GoogleTest builds a new fixture object for each test, so every test starts in its own folder
// with the Standard pair in force, whatever the tests before it activated.
class SwitchesTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(c); }
    TarnoResult tarno(const std::vector<std::string>& arguments) { return run_tarno(c, arguments); }
    // CONFIG.SYS comes first and AUTOEXEC.BAT second, the same order as in the two constants this
    // is compared with.
    std::pair<std::string, std::string> pair_in_force() const {
        return {c.read("CONFIG.SYS"), c.read("AUTOEXEC.BAT")};
    }
    TempFolder c;
};

// Looks until the condition holds, for ten seconds at most.
bool eventually(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool gone(pid_t process) {
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

// The process id a command wrote to a file of the folder, once it is there.
pid_t written_pid(const TempFolder& c, const std::string& name) {
    if (!eventually([&] { return c.exists(name); })) return -1;
    return static_cast<pid_t>(std::stoi(c.read(name)));
}

const std::pair<std::string, std::string> standard{standard_config, standard_autoexec};
const std::pair<std::string, std::string> games{games_config, games_autoexec};

TEST_F(SwitchesTest, ListShowsTheNamedSlotsInTheLocalesEncoding) {
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0);
    // The one byte 0x82 from the menu file comes out as the two UTF-8 bytes C3 A9. Slots 4 and 5
    // are left out for want of a name, while 6 is listed although its set is incomplete.
    EXPECT_EQ(listed.out, "1\tStandard\n2\tGames\n3\tCaf\xc3\xa9\n6\tBroken\n");
    EXPECT_EQ(listed.err, "");
}

TEST_F(SwitchesTest, CurrentWithAndWithoutAMatch) {
    EXPECT_EQ(tarno({"--current"}).out, "1\tStandard\n");
    // Only file contents change here and no activation is run, so the answer has to come from
    // comparing the pair in force with the slots' sets.
    c.write("CONFIG.SYS", games_config);  // slot 3's pair: Games CONFIG.SYS, Standard AUTOEXEC.BAT
    EXPECT_EQ(tarno({"--current"}).out, "3\tCaf\xc3\xa9\n");
    c.write("syscfg.004", games_config);
    c.write("sysexec.004", standard_autoexec);
    // Slot 4 now holds the same pair as slot 3. Having no name, it shows as its number, a tab and
    // nothing more.
    EXPECT_EQ(tarno({"--current"}).out, "3\tCaf\xc3\xa9\n4\t\n");  // every slot that matches
    c.write("AUTOEXEC.BAT", standard_autoexec + "REM changed\r\n");
    const TarnoResult none = tarno({"--current"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "tarno: no slot's set files are the ones in force (c:\\config.sys and "
              "c:\\autoexec.bat)\n");
}

TEST_F(SwitchesTest, ActivateByNumberAndByName) {
    for (const char* slot : {"2", "gAmEs"}) {
        SCOPED_TRACE(slot);
        // The first round leaves Games in force. Without this reset the second would keep the
        // Games pair in the .prv files, and the checks on them below would fail.
        c.write("CONFIG.SYS", standard_config);
        c.write("AUTOEXEC.BAT", standard_autoexec);
        const TarnoResult activated = tarno({"--activate", slot, "--no-restart"});
        EXPECT_EQ(activated.status, 0);
        EXPECT_EQ(activated.out,
                  "Configuring system for Games\nReconfiguring Games Autoexec.bat\n"
                  "Reconfiguring Games Config.sys\n");
        EXPECT_EQ(pair_in_force(), games);
        EXPECT_EQ(c.read("config.prv"), standard_config);
        EXPECT_EQ(c.read("autoexec.prv"), standard_autoexec);
    }
    // No restart command in the built-in machine: done after the copies.
    EXPECT_EQ(tarno({"--activate", "1"}).status, 0);
    EXPECT_EQ(pair_in_force(), standard);
}

TEST_F(SwitchesTest, ActivateBecomesTheRestartCommandWhichSeesTheNewPair) {
    // The shell reads the pair itself, so seen.txt shows what was in force when the command ran,
    // which proves that the copies come before it. Status 5 can be told from the 0, 1 and 2 that
    // tarno gives in the other tests.
    with_restart(c, "\"sh\", \"-c\", \"cat CONFIG.SYS AUTOEXEC.BAT > seen.txt; exit 5\"");
    const TarnoResult activated = tarno({"--machine", "machine.toml", "--activate=Games"});
    EXPECT_EQ(activated.status, 5);
    EXPECT_EQ(c.read("seen.txt"), games_config + games_autoexec);
    EXPECT_EQ(pair_in_force(), games);
}

TEST_F(SwitchesTest, RefusedActivationsChangeNothing) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string error;  // its first line
    } cases[] = {
        {{"--activate", "0"}, 2, "tarno: no slot '0': slots are numbered 1 to 20"},
        {{"--activate", "21"}, 2, "tarno: no slot '21': slots are numbered 1 to 20"},
        {{"--activate", ""}, 2, "tarno: --activate needs a SLOT, and the one given is empty"},
        {{"--activate", "Nonesuch"}, 2, "tarno: no slot is named 'Nonesuch' (see tarno --list)"},
        {{"--once", "Nonesuch"}, 2, "tarno: no slot is named 'Nonesuch' (see tarno --list)"},
        {{"--once", "1"},
         2,
         "tarno: --once needs a command: after the SLOT, or as [restart] command in the "
         "machine profile"},
        {{"--activate", "Broken"},
         1,
         "tarno: File not found: syscfg.006 (C:\\, host folder " + c.path().string() + ")"},
        {{"--activate", "5"},
         1,
         "tarno: File not found: sysexec.005 (C:\\, host folder " + c.path().string() + ")"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.arguments.back());
        const TarnoResult result = tarno(refused.arguments);
        EXPECT_EQ(result.status, refused.status);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), refused.error);
        EXPECT_EQ(result.err.find("\nusage: tarno") != std::string::npos, refused.status == 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(pair_in_force(), standard);
        EXPECT_FALSE(c.exists("config.prv"));
        EXPECT_FALSE(c.exists("autoexec.prv"));
    }
}

TEST_F(SwitchesTest, UndoTwiceTakesTheFirstBack) {
    // An assertion that stops the test, since without a kept pair the undos below would have
    // nothing to work on.
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);
    const TarnoResult undone = tarno({"--undo"});
    EXPECT_EQ(undone.status, 0);
    EXPECT_EQ(std::count(undone.out.begin(), undone.out.end(), '\n'), 1);
    // Undo swaps the pair in force with the kept one. After the activation Games is in force and
    // Standard kept; the first undo turns that round, and the second restores it, .prv files
    // included.
    EXPECT_EQ(pair_in_force(), standard);
    EXPECT_EQ(tarno({"--undo"}).status, 0);
    EXPECT_EQ(pair_in_force(), games);
    EXPECT_EQ(c.read("config.prv"), standard_config);
    EXPECT_EQ(c.read("autoexec.prv"), standard_autoexec);
}

TEST_F(SwitchesTest, UndoWithNothingKept) {
    const TarnoResult undone = tarno({"--undo"});
    EXPECT_EQ(undone.status, 1);
    EXPECT_EQ(undone.out, "");
    EXPECT_EQ(undone.err, "tarno: nothing to undo: no config.prv and autoexec.prv in C:\\\n");
    EXPECT_EQ(pair_in_force(), standard);
    c.write("config.prv", games_config);  // half a pair is no pair
    EXPECT_EQ(tarno({"--undo"}).status, 1);
    EXPECT_EQ(pair_in_force(), standard);
}

TEST_F(SwitchesTest, UndoAfterF10OnTheScreen) {
    {
        // The activation runs inside the test process on the fixture's folder, and the block ends
        // the headless run before the built program is started on the same files.
        HeadlessRun screen(machine::default_profile(c.path()));
        shell::ProgramState state;
        state.slot_names[2] = "Games";
        // Activation from the screen ends in this exception instead of returning. The copies and
        // the .prv files must be complete by then, as the --undo below relies on them.
        EXPECT_THROW(shell::activate_selection(*screen.console, state, 2), console::MachineReset);
    }
    ASSERT_EQ(pair_in_force(), games);
    EXPECT_EQ(tarno({"--undo"}).status, 0);
    EXPECT_EQ(pair_in_force(), standard);
}

TEST_F(SwitchesTest, OncePutsTheOldPairBackAfterTheCommand) {
    with_restart(c, "\"sh\", \"-c\", \"cat CONFIG.SYS AUTOEXEC.BAT > seen.txt; exit 3\"");
    const TarnoResult once = tarno({"--machine", "machine.toml", "--once", "Games"});
    // The command's status has to survive the work of putting the old pair back, which happens
    // after the command has ended.
    EXPECT_EQ(once.status, 3);
    EXPECT_EQ(c.read("seen.txt"), games_config + games_autoexec);
    EXPECT_EQ(pair_in_force(), standard);
    // What ran once is kept: --undo brings it in force again.
    EXPECT_EQ(tarno({"--undo"}).status, 0);
    EXPECT_EQ(pair_in_force(), games);
}

// SIGTERM to tarno while the command runs goes to the command; once it ends,
// the old pair is back, and its status is tarno's.
TEST_F(SwitchesTest, OncePutsTheOldPairBackAfterASignal) {
    with_restart(c, "\"sh\", \"-c\", \"touch started; exec sleep 30\"");
    TarnoProcess once(c, {"--machine", "machine.toml", "--once", "2"});
    ASSERT_TRUE(eventually([&] { return c.exists("started"); }));
    EXPECT_EQ(pair_in_force(), games);
    once.signal(SIGTERM);
    EXPECT_EQ(once.wait(), 128 + SIGTERM);
    EXPECT_EQ(pair_in_force(), standard);
}

// A launcher that starts the emulator in the background and ends: the slot
// stays in force until the emulator ends too. The emulator waits at a FIFO
// the test opens only once the launcher is gone.
TEST_F(SwitchesTest, OnceWaitsForWhatTheCommandLeftInItsGroup) {
    with_restart(c,
                 "\"sh\", \"-c\", \"echo $$ > pid.tmp; mv pid.tmp leader.pid; "
                 "(cat gate > /dev/null; cat CONFIG.SYS > seen) & exit 0\"");
    ASSERT_EQ(::mkfifo((c.path() / "gate").c_str(), 0600), 0);
    TarnoProcess once(c, {"--machine", "machine.toml", "--once", "Games"});
    const pid_t launcher = written_pid(c, "leader.pid");
    ASSERT_TRUE(eventually([&] { return gone(launcher); }));
    EXPECT_FALSE(once.ended());
    EXPECT_EQ(pair_in_force(), games);
    std::ofstream(c.path() / "gate") << "go\n";
    EXPECT_EQ(once.wait(), 0);
    EXPECT_EQ(c.read("seen"), games_config);
    EXPECT_EQ(pair_in_force(), standard);
}

// A daemon that leaves the group (setsid) is not waited for.
TEST_F(SwitchesTest, OnceDoesNotWaitForADaemon) {
    with_restart(c,
                 "\"sh\", \"-c\", \"setsid sh -c 'echo $$ > pid.tmp; mv pid.tmp daemon.pid; "
                 "exec sleep 60' & exit 0\"");
    const TarnoResult once = tarno({"--machine", "machine.toml", "--once", "Games"});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(pair_in_force(), standard);
    const pid_t daemon = written_pid(c, "daemon.pid");
    ASSERT_GT(daemon, 0);
    EXPECT_FALSE(gone(daemon));  // still running when tarno had ended
    ::kill(daemon, SIGKILL);
}

// A command that does not end for SIGTERM (it only notes it): the first is
// passed on, the second ends the command's group, and the pair comes back.
TEST_F(SwitchesTest, OnceEndsTheGroupForASecondSignal) {
    with_restart(c,
                 "\"sh\", \"-c\", \"trap '' TERM; sleep 600 & trap 'touch noted' TERM; "
                 "echo $$ > pid.tmp; mv pid.tmp leader.pid; while :; do wait; done\"");
    TarnoProcess once(c, {"--machine", "machine.toml", "--once", "Games"});
    const pid_t command = written_pid(c, "leader.pid");
    ASSERT_GT(command, 0);
    once.signal(SIGTERM);
    ASSERT_TRUE(eventually([&] { return c.exists("noted"); }));
    EXPECT_FALSE(once.ended());
    EXPECT_EQ(pair_in_force(), games);
    once.signal(SIGTERM);
    if (!eventually([&] { return once.ended(); })) {
        once.signal(SIGKILL);
        ::kill(command, SIGKILL);
    }
    EXPECT_EQ(once.wait(), 128 + SIGKILL);
    EXPECT_EQ(pair_in_force(), standard);
    EXPECT_EQ(once.err(),
              "tarno: a second signal: the restart command and the processes it started were "
              "ended (SIGKILL)\n");
    EXPECT_TRUE(::kill(-command, 0) != 0 && errno == ESRCH);  // the sleep too
}

}  // namespace
}  // namespace tarno::testing
