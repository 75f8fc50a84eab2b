// A switch stopped after each of its host calls in turn, as a kill or a power
// cut would stop it there: the next run finds the old files or the new ones,
// and the kept pair one pair, never one file of each, and no temporary file.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/machine.h"
#include "shell/activation.h"
#include "shell/program_state.h"
#include "shell/slots.h"
#include "support/crash_points.h"
#include "support/crash_switch.h"
#include "support/dying_host.h"
#include "support/headless_run.h"
#include "support/tarno_process.h"
#include "texts/fixed_blocks.h"

namespace tarno::testing {
namespace {

struct Layout {
    const char* name;
    const char* program_directory;  // where the kept pair and the set files lie
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class SwitchCrashTest : public ::testing::TestWithParam<std::tuple<Layout, CrashSwitch>> {
protected:
    const Layout& layout() const { return std::get<0>(GetParam()); }
    const CrashSwitch& kind() const { return std::get<1>(GetParam()); }

    std::filesystem::path c() const { return root.path() / "c"; }
    std::filesystem::path d() const { return root.path() / "d"; }
    // The program directory on the host.
    std::filesystem::path program() const {
        const std::string directory = layout().program_directory;
        return (directory[0] == 'D' ? d() : c()) / (directory.size() > 3 ? "TARNO" : "");
    }

    machine::Profile profile() const {
        machine::Profile profile = machine::default_profile(c());
        profile.drives = {{'C', c(), std::nullopt}, {'D', d(), std::nullopt}};
        profile.dos.current_directory = layout().program_directory;
        return profile;
    }

    void prepare() {
        std::filesystem::remove_all(root.path() / "c");
        std::filesystem::remove_all(root.path() / "d");
        for (const auto& folder : {c(), d(), program()})
            std::filesystem::create_directories(folder);
        write(c() / "CONFIG.SYS", "*      Old\r\nFILES=20\r\n");
        write(c() / "AUTOEXEC.BAT", ":      Old\r\nPATH C:\\DOS\r\n");
        write(program() / "syscfg.001", "*      New\r\nFILES=40\r\n");
        write(program() / "sysexec.001", ":      New\r\nPATH C:\\NEW\r\n");
        write(program() / "config.prv", "*      Kept\r\n");
        write(program() / "autoexec.prv", ":      Kept\r\n");
    }

    // The four files a switch changes, by host path from the machine's root.
    ChangedFiles files() const {
        ChangedFiles found;
        for (const auto& path : {c() / "CONFIG.SYS", c() / "AUTOEXEC.BAT", program() / "config.prv",
                                 program() / "autoexec.prv"}) {
            std::optional<std::string> bytes;
            if (std::filesystem::exists(path)) bytes = read(path);
            found[path.lexically_relative(root.path()).string()] = bytes;
        }
        return found;
    }

    bool temporaries() const {
        for (const auto& top : {c(), d()})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
                if (entry.path().filename().string().starts_with(".tarno-copy-")) return true;
        return false;
    }

    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::filesystem::path& path) { return testing::file_text(path); }

    TempFolder root;
};

TEST_P(SwitchCrashTest, StoppedAfterAnyHostCallTheNextRunHasTheOldOrTheNewFiles) {
    check_every_crash_point({
        .prepare = [&] { prepare(); },
        .files = [&] { return files(); },
        .change = [&](DyingHost& host) { run_crash_switch(profile(), host, kind().undo); },
        .profile = [&] { return profile(); },
        // The next run, on the host itself, finishes or takes back the
        // switch, and tells of what it finished.
        .next_run = expect_told_finished,
        .check_nothing_left = [&] { EXPECT_FALSE(temporaries()); },
    });
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SwitchCrashTest,
    ::testing::Combine(::testing::Values(Layout{"program_directory_on_c", "C:\\TARNO"},
                                         Layout{"program_directory_on_d", "D:\\TARNO"},
                                         Layout{"all_in_the_root", "C:\\"}),
                       ::testing::Values(CrashSwitch{"f10", false}, CrashSwitch{"undo", true})),
    [](const auto& tested) {
        return std::string(std::get<0>(tested.param).name) + "_" + std::get<1>(tested.param).name;
    });

// F10 of `slot` stopped after `calls` host calls; false when it was not
// stopped.
bool stopped_f10(const machine::Profile& profile, int slot, int calls) {
    DyingHost host(calls);
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keyboard;
    machine::Machine machine(profile, display, keyboard, host);
    console::Console console(machine, texts::fixed_blocks());
    host.arm();
    shell::ProgramState state;
    state.slot_names[static_cast<std::size_t>(slot)] = "New";
    try {
        shell::activate_selection(console, state, slot);
    } catch (const console::ProgramFailure&) {
    } catch (const console::MachineReset&) {
    }
    return host.died();
}

// A listing is a run that takes the machine's lock when it is free: it
// finishes the switch a stopped run left half-done, whatever process the pid
// in its record names now (here the test's own, which still runs), and says so.
TEST(HalfDoneSwitch, AListingFinishesItAndSaysSo) {
    TempFolder c;
    const auto prepare = [&] {
        c.write("bootmenu.cfg", "New\r\n");
        c.write("syscfg.001", "*      New\r\n");
        c.write("sysexec.001", ":      New\r\n");
        c.write("CONFIG.SYS", "*      Old\r\n");
        c.write("AUTOEXEC.BAT", ":      Old\r\n");
    };
    const auto pair = [&] { return c.read("CONFIG.SYS") + c.read("AUTOEXEC.BAT"); };
    const std::string old_pair = "*      Old\r\n:      Old\r\n";
    const std::string new_pair = "*      New\r\n:      New\r\n";
    // The first stop that leaves one file of each.
    for (int calls = 0;; ++calls) {
        prepare();
        ASSERT_TRUE(stopped_f10(machine::default_profile(c.path()), 1, calls)) << "never mixed";
        if (pair() != old_pair && pair() != new_pair) break;
    }
    const TarnoResult listed = run_tarno(c, {"--list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "1\tNew\n");
    EXPECT_EQ(listed.err,
              "tarno: a switch that a stopped run left half-done was finished: the new pair is in "
              "force\n");
    EXPECT_EQ(pair(), new_pair);
    EXPECT_EQ(c.read("config.prv") + c.read("autoexec.prv"), old_pair);
    EXPECT_EQ(run_tarno(c, {"--list"}).err, "");
}

// While another run holds the machine in the middle of a switch, --current
// reports the pair that switch leaves, not the mixed files of the moment.
TEST(HalfDoneSwitch, CurrentWhileTheMachineIsHeldReportsThePairTheSwitchLeaves) {
    TempFolder c;
    c.write("bootmenu.cfg", "Old\r\nNew\r\n");
    c.write("syscfg.001", "*      Old\r\n");
    c.write("sysexec.001", ":      Old\r\n");
    c.write("syscfg.002", "*      New\r\n");
    c.write("sysexec.002", ":      New\r\n");
    c.write("CONFIG.SYS", "*      Old\r\n");
    c.write("AUTOEXEC.BAT", ":      Old\r\n");
    c.write("machine.toml",
            "[drives]\nC = \".\"\n[restart]\ncommand = ['sh', '-c', 'touch started; while [ ! "
            "-e go ]; do sleep 0.01; done']\n");
    TarnoProcess holder(c, {"--machine", "machine.toml", "--once", "1"});
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!c.exists("started") && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(c.exists("started"));
    // A switch to New, stopped with one file of each.
    const std::string old_pair = "*      Old\r\n:      Old\r\n";
    const std::string new_pair = "*      New\r\n:      New\r\n";
    const auto pair = [&] { return c.read("CONFIG.SYS") + c.read("AUTOEXEC.BAT"); };
    for (int calls = 0;; ++calls) {
        for (const auto& entry : std::filesystem::directory_iterator(c.path()))
            if (entry.path().filename().string().starts_with(".tarno-"))
                std::filesystem::remove(entry.path());
        c.write("CONFIG.SYS", "*      Old\r\n");
        c.write("AUTOEXEC.BAT", ":      Old\r\n");
        ASSERT_TRUE(stopped_f10(machine::default_profile(c.path()), 2, calls)) << "never mixed";
        if (pair() != old_pair && pair() != new_pair) break;
    }
    const TarnoResult current = run_tarno(c, {"--machine", "machine.toml", "--current"});
    EXPECT_EQ(current.status, 0);
    EXPECT_EQ(current.out, "2\tNew\n");
    c.write("go", "");
    holder.wait();
}

}  // namespace
}  // namespace tarno::testing
