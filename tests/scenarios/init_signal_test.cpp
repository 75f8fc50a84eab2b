// --init ended by a signal: at any moment it either made the whole machine or
// took back all it made, so a second --init is never refused by a half of it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/headless_run.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

TEST(InitSignal, ASigtermLeavesTheWholeMachineOrNothing) {
    for (const int delay_ms : {0, 2, 5, 10, 20, 40, 80}) {
        TempFolder folder;
        // A wide drive, so that the path scan takes a while.
        for (int top = 0; top < 40; ++top)
            for (int below = 0; below < 50; ++below)
                fs::create_directories(folder.path() / "c" / ("D" + std::to_string(top)) /
                                       ("S" + std::to_string(below)));
        TarnoProcess init(folder, {"--init", "m", "--drive", "C=c"});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        init.signal(SIGTERM);
        const int status = init.wait();
        const bool profile = fs::exists(folder.path() / "m" / "machine.toml");
        const bool program_directory = fs::exists(folder.path() / "c" / "TARNO");
        EXPECT_EQ(profile, program_directory) << "after " << delay_ms << " ms: half a machine";
        if (status == 0) {
            EXPECT_TRUE(profile) << "after " << delay_ms << " ms";
        } else {
            // Before the profile is written the signal takes all back; after, it
            // ends a run whose machine is whole.
            EXPECT_EQ(status, 128 + SIGTERM) << "after " << delay_ms << " ms: " << init.err();
        }
    }
}

}  // namespace
}  // namespace tarno::testing
