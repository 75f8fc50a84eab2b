// One run changes a machine at a time, and nothing the DOS session or the
// user wrote is lost without a word: the built program on a fixture machine.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/headless_run.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

using Pair = std::pair<std::string, std::string>;
const Pair standard{standard_config, standard_autoexec};
const Pair games{games_config, games_autoexec};
const std::string session_config = "DEVICE=C:\\DOS\\EMM386.EXE\r\nFILES=30\r\n";

// Slot 1 Standard, 2 Games, 3 Games again under another name; Standard in
// force. The menu and the kept pair in `program` (C:'s root, or a folder of
// another drive).
void prepare(const TempFolder& c, const std::filesystem::path& program) {
    std::filesystem::create_directories(program);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(program / name, std::ios::binary) << bytes;
    };
    write("bootmenu.cfg", "Standard\r\nGames\r\nMore games\r\n");
    write("syscfg.001", standard_config);
    write("sysexec.001", standard_autoexec);
    write("syscfg.002", games_config);
    write("sysexec.002", games_autoexec);
    write("syscfg.003", games_config + "REM more\r\n");
    write("sysexec.003", games_autoexec + "REM more\r\n");
    c.write("CONFIG.SYS", standard_config);
    c.write("AUTOEXEC.BAT", standard_autoexec);
}

// A profile with the program directory `directory` and this restart command
// (TOML array items).
void with_profile(const TempFolder& c, const std::string& directory, const std::string& command) {
    c.write("machine.toml", "[drives]\nC = \".\"\nD = \"d\"\n[dos]\ncurrent_directory = '" +
                                directory + "'\n[restart]\ncommand = [" + command + "]\n");
}

// Waits for a file the command makes when it has started.
bool appears(const TempFolder& c, const std::string& name) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!c.exists(name) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return c.exists(name);
}

class MachineLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepare(c, c.path());
        std::filesystem::create_directories(c.path() / "d");
        with_profile(c, "C:\\",
                     "\"sh\", \"-c\", \"touch started; while [ ! -e go ]; do sleep 0.01; done\"");
    }
    TarnoResult tarno(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"--machine", "machine.toml"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return run_tarno(c, all);
    }
    Pair in_force() const { return {c.read("CONFIG.SYS"), c.read("AUTOEXEC.BAT")}; }
    Pair kept() const { return {c.read("config.prv"), c.read("autoexec.prv")}; }
    TempFolder c;
};

// While a --once holds the machine, every other writer is refused at once,
// naming it, and changes nothing; a listing does not wait.
TEST_F(MachineLockTest, ARunThatHoldsTheMachineRefusesTheOthers) {
    TarnoProcess once(c, {"--machine", "machine.toml", "--once", "2"});
    ASSERT_TRUE(appears(c, "started"));
    const std::string refusal =
        "tarno: the machine is in use by another tarno (pid " + std::to_string(once.pid()) + ")\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--activate", "3", "--no-restart"},
          {"--undo"},
          {"--once", "3"}}) {
        SCOPED_TRACE(arguments[0]);
        const TarnoResult refused = tarno(arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, refusal);
        EXPECT_EQ(in_force(), games);
        EXPECT_EQ(kept(), standard);
    }
    const TarnoResult init = run_tarno(c, {"--init", "new", "--drive", "C=."});
    EXPECT_EQ(init.status, 1);
    EXPECT_EQ(init.err, refusal);
    EXPECT_FALSE(c.exists("new"));
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "1\tStandard\n2\tGames\n3\tMore games\n");
    EXPECT_EQ(tarno({"--current"}).out, "2\tGames\n");
    c.write("go", "");
    EXPECT_EQ(once.wait(), 0);
    EXPECT_EQ(in_force(), standard);
    EXPECT_EQ(kept(), games);
}

// Started together, the runs never mix two slots' files: the pair in force
// is one slot's, and the kept pair another one pair.
TEST_F(MachineLockTest, ActivationsStartedTogetherLeaveOnePairAndOneKeptPair) {
    const Pair more{games_config + "REM more\r\n", games_autoexec + "REM more\r\n"};
    const std::set<Pair> pairs{standard, games, more};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<TarnoProcess> runs;
        for (const char* slot : {"1", "2", "3"})
            runs.emplace_back(c, std::vector<std::string>{"--activate", slot, "--no-restart"});
        for (TarnoProcess& run : runs) {
            const int status = run.wait();
            EXPECT_TRUE(status == 0 || status == 1) << status;
        }
        EXPECT_TRUE(pairs.contains(in_force()));
        EXPECT_TRUE(pairs.contains(kept()));
    }
}

// The command rewrote CONFIG.SYS: it stays in force with the slot's
// AUTOEXEC.BAT, the pair of before is kept, and a line says so; --undo then
// puts the pair of before back.
TEST_F(MachineLockTest, OnceLeavesAPairTheCommandChangedInForce) {
    with_profile(c, "C:\\",
                 "\"sh\", \"-c\", \"printf "
                 "'DEVICE=C:\\\\\\\\DOS\\\\\\\\EMM386.EXE\\\\r\\\\nFILES=30\\\\r\\\\n' > "
                 "CONFIG.SYS; exit 4\"");
    const TarnoResult once = tarno({"--once", "2"});
    EXPECT_EQ(once.status, 4);
    EXPECT_EQ(in_force(), Pair(session_config, games_autoexec));
    EXPECT_EQ(kept(), standard);
    EXPECT_EQ(once.err,
              "tarno: c:\\config.sys changed while the command ran: the changed pair stays in "
              "force, and the pair of before is kept (tarno --undo puts it back; tarno --save "
              "SLOT makes the changed pair the slot's sets)\n");
    const TarnoResult undo = tarno({"--undo"});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(in_force(), standard);
    EXPECT_EQ(kept(), Pair(session_config, games_autoexec));
}

// A start-up file changed by hand since the switch: --undo still swaps, and
// says so; a second --undo brings the hand-made file back.
TEST_F(MachineLockTest, UndoTellsOfAFileChangedByHand) {
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);
    c.write("AUTOEXEC.BAT", "PATH C:\\MINE\r\n");
    const TarnoResult undo = tarno({"--undo"});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(undo.err,
              "tarno: c:\\autoexec.bat changed since the last switch; it is kept now as "
              "autoexec.prv (tarno --undo again brings it back)\n");
    EXPECT_EQ(in_force(), standard);
    EXPECT_EQ(kept(), Pair(games_config, "PATH C:\\MINE\r\n"));
    EXPECT_EQ(tarno({"--undo"}).err, "");
    EXPECT_EQ(in_force(), Pair(games_config, "PATH C:\\MINE\r\n"));
}

// The lines on standard output say what was done, after it was done: a
// switch that fails prints only its line on standard error; one that is made
// is status 0 even when its lines cannot be written.
TEST_F(MachineLockTest, TheStatusAndTheLinesSayWhatWasDone) {
    std::filesystem::remove(c.path() / "AUTOEXEC.BAT");
    std::filesystem::create_directory(c.path() / "AUTOEXEC.BAT");
    const TarnoResult failed = tarno({"--activate", "2", "--no-restart"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err, "");
    EXPECT_EQ(c.read("CONFIG.SYS"), standard_config);
    std::filesystem::remove(c.path() / "AUTOEXEC.BAT");
    c.write("AUTOEXEC.BAT", standard_autoexec);

    const std::string full = "cd '" + c.path().string() + "' && " + TARNO_BINARY +
                             " --machine machine.toml --activate 2 --no-restart >/dev/full 2>err";
    EXPECT_EQ(WEXITSTATUS(std::system(full.c_str())), 0);
    EXPECT_EQ(in_force(), games);
    EXPECT_EQ(c.read("err"), "tarno: standard output could not be written\n");
}

// The program directory on another drive than the start-up files: the kept
// pair lies there, and --undo and --once use it.
TEST(ProgramDirectoryElsewhere, UndoAndOnceWithTheProgramDirectoryOnD) {
    TempFolder c;
    const std::filesystem::path program = c.path() / "d" / "TARNO";
    prepare(c, program);
    with_profile(c, "D:\\TARNO", "\"sh\", \"-c\", \"cat CONFIG.SYS AUTOEXEC.BAT > seen.txt\"");
    const auto tarno = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--machine", "machine.toml"});
        return run_tarno(c, arguments);
    };
    const auto in_force = [&] { return Pair(c.read("CONFIG.SYS"), c.read("AUTOEXEC.BAT")); };
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);
    EXPECT_EQ(in_force(), games);
    const TarnoResult undo = tarno({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(in_force(), standard);
    const TarnoResult once = tarno({"--once", "2"});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(c.read("seen.txt"), games_config + games_autoexec);
    EXPECT_EQ(in_force(), standard);
}

}  // namespace
}  // namespace tarno::testing
