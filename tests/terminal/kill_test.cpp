// SIGKILL at random moments of the functions that replace files: F10's copies
// of the start-up files, F3's menu file rewrite, F8's set file with a new name.
// Whenever the kill falls, each start-up file is whole, old or new, and the
// menu file, or else a complete draft of it, holds every slot name.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/headless_run.h"
#include "terminal/key_bytes.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

using std::chrono::milliseconds;

using namespace key_bytes;

// The twenty slot names, then many items past them, which the menu ignores and
// a rewrite copies: the rewrite takes a while, so that kills fall inside it.
std::string long_menu(const std::string& first_name) {
    std::string menu = first_name + "\r\n";
    for (int n = 2; n <= 20; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
    for (int n = 0; n < 200000; ++n) menu += "extra\r\n";
    return menu;
}

const std::string old_config = "*      Slot 1\r\nFILES=20\r\n";
const std::string old_autoexec = ":      Slot 1\r\nPATH C:\\DOS\r\n";
const std::string new_config = "*      Slot 1\r\n" + std::string(16 << 20, 'c') + "\r\n";
const std::string new_autoexec = ":      Slot 1\r\n" + std::string(16 << 20, 'a') + "\r\n";

// Slot 1's set files are large for F10, so that its copies take a while, and
// small for F3, whose review lists them.
void prepare(const TempFolder& c, bool large_sets) {
    c.write("bootmenu.cfg", long_menu("Slot 1"));
    c.write("syscfg.001", large_sets ? new_config : old_config);
    c.write("sysexec.001", large_sets ? new_autoexec : old_autoexec);
    c.write("CONFIG.SYS", old_config);
    c.write("AUTOEXEC.BAT", old_autoexec);
}

// Keys to type once a text has come from the program (at once for none).
struct Step {
    const char* after;
    std::string keys;
};

struct Case {
    const char* function;
    std::vector<Step> steps;  // from the main menu; the kill comes after the last
    std::function<bool(const TempFolder&)> done;  // the files replaced
    bool large_sets = false;
};

// Types the steps, each after its text came; false when one did not come.
bool type_steps(PtyRun& run, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const std::size_t seen = run.output().size();
        if (step.after) {
            const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
            while (run.output().find(step.after, seen) == std::string::npos) {
                if (std::chrono::steady_clock::now() > give_up) {
                    ADD_FAILURE() << "no " << step.after;
                    return false;
                }
                run.read_for(milliseconds(1));
            }
        }
        run.send(step.keys);
    }
    return true;
}

// How long the function takes from its last keys to its files replaced,
// measured on one run left alone: the kills fall within that time, however
// fast the host is.
std::chrono::microseconds time_to_replace(const Case& c) {
    const TempFolder folder = TempFolder::in_memory();
    prepare(folder, c.large_sets);
    PtyRun run(folder.path());
    if (!run.open_menu() || !type_steps(run, c.steps)) return {};
    const auto start = std::chrono::steady_clock::now();
    while (!c.done(folder) && std::chrono::steady_clock::now() - start < milliseconds(10000))
        run.read_for(milliseconds(0));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// Whether the kill fell while the files were being replaced: a draft or a
// copy's temporary file on disk, or only one start-up file new.
bool cut_off_inside(const TempFolder& c) {
    if (c.exists("bootmenu.tmp")) return true;
    for (const auto& entry : std::filesystem::directory_iterator(c.path()))
        if (entry.path().filename().string().starts_with(".tarno-copy-")) return true;
    return (c.read("CONFIG.SYS") == new_config) != (c.read("AUTOEXEC.BAT") == new_autoexec);
}

TEST(Kill, WhereverAKillFallsEveryFileIsWhole) {
    // Cheap to tell, so that the timing run is not slowed down by looking.
    const auto copied = [](const TempFolder& c) {
        std::error_code error;
        return std::filesystem::file_size(c.path() / "AUTOEXEC.BAT", error) ==
                   new_autoexec.size() &&
               std::filesystem::file_size(c.path() / "CONFIG.SYS", error) == new_config.size();
    };
    const auto renamed = [](const TempFolder& c) {
        std::ifstream menu(c.path() / "bootmenu.cfg");
        char first[7] = {};
        menu.read(first, sizeof first);
        return std::string_view(first, sizeof first) == "Renamed";
    };
    const Case cases[] = {
        {"F10", {{nullptr, f10}}, copied, true},
        {"F3",
         {{nullptr, f3},
          {"(y/n)", "y\r"},
          {"y/[n]", "y\r"},
          {"arrows", "Renamed\r\r\r"}},  // no to both reviews, typed ahead
         renamed},
        {"F8", {{nullptr, f8}, {"y/[n]", "y\r"}, {"arrows", "Renamed\r"}}, renamed},
    };
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr int runs = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const std::chrono::microseconds longest = time_to_replace(c);
        ASSERT_GT(longest.count(), 0);
        int inside = 0;
        // On a loaded host the run left alone can be slower than the runs
        // killed: until a kill has fallen inside, further runs aim earlier.
        for (int run_number = 0; run_number < runs || (inside == 0 && run_number < 4 * runs);
             ++run_number) {
            SCOPED_TRACE(run_number);
            std::uniform_int_distribution<long> delay_us(
                0, longest.count() / (1 + run_number / runs) / (1 + run_number / runs));
            const TempFolder folder = TempFolder::in_memory();
            prepare(folder, c.large_sets);
            {
                PtyRun run(folder.path());
                ASSERT_TRUE(run.open_menu()) << run.output();
                ASSERT_TRUE(type_steps(run, c.steps)) << run.output();
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
                run.signal(SIGKILL);
                ASSERT_TRUE(run.wait(milliseconds(5000)));
            }
            if (cut_off_inside(folder)) ++inside;

            const std::string config = folder.read("CONFIG.SYS");
            const std::string autoexec = folder.read("AUTOEXEC.BAT");
            ASSERT_TRUE(config == old_config || config == new_config);
            ASSERT_TRUE(autoexec == old_autoexec || autoexec == new_autoexec);
            if (folder.exists("bootmenu.cfg")) {
                const std::string menu = folder.read("bootmenu.cfg");
                ASSERT_TRUE(menu == long_menu("Slot 1") || menu == long_menu("Renamed"));
            } else {
                ASSERT_EQ(folder.read("bootmenu.tmp"), long_menu("Renamed"));
            }
            if (folder.exists("bootmenu.tmp")) {
                // The next start takes a complete draft, or removes one cut off.
                const std::string draft = folder.read("bootmenu.tmp");
                PtyRun next(folder.path());
                ASSERT_TRUE(next.open_menu()) << next.output();
                EXPECT_FALSE(folder.exists("bootmenu.tmp"));
                const std::string menu = folder.read("bootmenu.cfg");
                EXPECT_TRUE(menu == draft ||
                            (draft != long_menu("Renamed") && menu == long_menu("Slot 1")));
            }
        }
        // Some kills come while the files are being replaced.
        EXPECT_GT(inside, 0);
    }
}

// SIGKILL at a line entry after five typed lines: F8's and F7's entry and F3's
// rewrite have each line in the set file before they ask for the next.
TEST(Kill, LinesTypedIntoASetFileAreInItWhenAKillComes) {
    constexpr const char* f7 = "\x1b[18~";
    const std::string typed = "LINE1\r\nLINE2\r\nLINE3\r\nLINE4\r\nLINE5\r\n";
    const Case cases[] = {
        {"F8", {{nullptr, f8}, {"y/[n]", "n\r"}}, nullptr},
        {"F7", {{nullptr, f7}, {"] to exit", "\x1b"}, {"y/[n]", "n\r"}}, nullptr},
        {"F3's rewrite",
         {{nullptr, f3},
          {"(y/n)", "y\r"},
          {"y/[n]", "y\r"},
          {"arrows", "Renamed\r"},
          {"change it?", "y\r"},
          {"hardcopy", "n\r"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const TempFolder folder;
        prepare(folder, false);
        folder.write("paths.cfg", "c:\\\r\n");
        PtyRun run(folder.path());
        ASSERT_TRUE(run.open_menu()) << run.output();
        ASSERT_TRUE(type_steps(run, c.steps)) << run.output();
        // Each line is shown before it is ended; the sixth is begun once the
        // fifth has been taken.
        for (const char* line : {"LINE1", "LINE2", "LINE3", "LINE4", "LINE5", "QZQ"}) {
            run.send(line);
            ASSERT_TRUE(run.read_until(line)) << run.output();
            if (line[0] == 'L') run.send("\r");
        }
        run.signal(SIGKILL);
        ASSERT_TRUE(run.wait(milliseconds(5000)));
        const std::string set_file =
            c.function[1] == '7' ? folder.read("sysexec.001") : folder.read("syscfg.001");
        EXPECT_NE(set_file.find(typed), std::string::npos) << set_file.substr(0, 200);
    }
}

}  // namespace
}  // namespace tarno::testing
