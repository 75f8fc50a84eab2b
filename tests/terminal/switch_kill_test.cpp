// SIGKILL at random moments of --activate with large sets: once the next run
// has finished or taken back what the killed one began, the pair in force is
// never torn or mixed, whatever the moment, the kept pair is one pair, and
// nothing is left behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "support/headless_run.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

const std::string old_config = "*      Old\r\nFILES=20\r\n";
const std::string old_autoexec = ":      Old\r\nPATH C:\\DOS\r\n";
const std::string new_config = "*      Large\r\n" + std::string(16 << 20, 'c') + "\r\n";
const std::string new_autoexec = ":      Large\r\n" + std::string(16 << 20, 'a') + "\r\n";

void prepare(const TempFolder& c) {
    c.write("bootmenu.cfg", "Large\r\n");
    c.write("syscfg.001", new_config);
    c.write("sysexec.001", new_autoexec);
    c.write("CONFIG.SYS", old_config);
    c.write("AUTOEXEC.BAT", old_autoexec);
}

bool temporaries_in(const TempFolder& c) {
    for (const auto& entry : std::filesystem::directory_iterator(c.path()))
        if (entry.path().filename().string().starts_with(".tarno-copy-")) return true;
    return false;
}

TEST(SwitchKill, ActivateKilledAnywhereLeavesTheOldOrTheNewPair) {
    // How long a switch takes, left alone: the kills fall within that time.
    std::chrono::microseconds longest{};
    {
        const TempFolder folder = TempFolder::in_memory();
        prepare(folder);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(run_tarno(folder, {"--activate", "1", "--no-restart"}).status, 0);
        longest = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay_us(0, longest.count());
    constexpr int runs = 30;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const TempFolder folder = TempFolder::in_memory();
        prepare(folder);
        TarnoProcess activation(folder, {"--activate", "1", "--no-restart"});
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        activation.signal(SIGKILL);
        activation.wait();

        // The next run, a listing too, finishes the switch or takes it back.
        ASSERT_EQ(run_tarno(folder, {"--list"}).status, 0);
        const std::string config = folder.read("CONFIG.SYS");
        const std::string autoexec = folder.read("AUTOEXEC.BAT");
        const bool old_pair = config == old_config && autoexec == old_autoexec;
        const bool new_pair = config == new_config && autoexec == new_autoexec;
        ASSERT_TRUE(old_pair || new_pair) << config.size() << " " << autoexec.size();
        // Kept: the pair of before, once the new one is in force.
        const bool kept = folder.exists("config.prv");
        EXPECT_EQ(kept, new_pair);
        EXPECT_EQ(folder.exists("autoexec.prv"), kept);
        if (kept) {
            EXPECT_EQ(folder.read("config.prv"), old_config);
            EXPECT_EQ(folder.read("autoexec.prv"), old_autoexec);
        }
        EXPECT_EQ(run_tarno(folder, {"--current"}).status, new_pair ? 0 : 1);
        EXPECT_FALSE(temporaries_in(folder));
    }
    // Where the kills fall is chance: every step of the switch is stopped at in
    // turn by the crash-point tests, so nothing here counts where they fell.
}

}  // namespace
}  // namespace tarno::testing
