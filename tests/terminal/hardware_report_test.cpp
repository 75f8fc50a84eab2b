// F4 on a real terminal over the built-in machine: the answer 1 reports drive
// C:, whose figures come from the host file system under the test folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

// The test writes a twenty-slot menu file, starts the program in tmux and walks it from the title
// through the main menu to the drive question and back. Each key goes out only after the screen it
// answers has appeared, so the waits and key presses must keep their order. The report line is
// then parsed back into numbers with figure() and checked by how the numbers relate, because the
// host's disk decides their values.
constexpr int blue = 4, yellow = 11, light_cyan = 14;

// Thousands commas are dropped before converting, so "1,234" gives 1234. Text without a digit
// makes std::stoull throw.
std::uint64_t figure(const std::string& digits) {
    std::string plain;
    for (const char c : digits)
        if (c != ',') plain += c;
    return std::stoull(plain);
}

TEST(HardwareReportTerminal, AnswerOneShowsTheLineOfDriveC) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TarnoRun run([](const TempFolder& c) {
        std::string menu;
        for (int n = 1; n <= 20; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
        c.write("bootmenu.cfg", menu);
    });
    ASSERT_TRUE(run.wait_for_title()) << run.session().screen().dump();
    run.session().send_keys({"x"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.at(10, 7).blink; }))
        << run.session().screen().dump();
    run.session().send_keys({"F4"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.text(10, 40, 37) == "How many logical drives do you have ?";
    })) << run.session().screen().dump();
    run.session().send_keys({"1"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.contains("Press a key to continue");
    })) << run.session().screen().dump();

    const PaneScreen screen = run.session().screen();
    // A figure too wide for its field runs the line on over the next row.
    std::string line = screen.text(12, 1, 80) + screen.row_text(13);
    // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0: everything is erased
    // and the match below fails with a dump.
    line.erase(line.find_last_not_of(' ') + 1);
    std::smatch parts;
    ASSERT_TRUE(
        std::regex_match(line, parts,
                         std::regex("Drive C: Capacity = +%?([0-9,]+)  In Use  = +%?([0-9,]+)"
                                    "  Available = +%?([0-9,]+)")))
        << screen.dump();
    const std::uint64_t capacity = figure(parts[1]), in_use = figure(parts[2]),
                        available = figure(parts[3]);
    EXPECT_EQ(in_use + available, capacity);
    EXPECT_GT(capacity, 0u);
    // 65,535 * 64 * 512 is 2,147,450,880 bytes.
    EXPECT_LE(capacity, 65535ull * 64 * 512) << "at most 65,535 clusters of 32 KB";
    EXPECT_EQ(screen.at(12, 1).shown_foreground(), yellow);
    // Column 10 holds the C of "Capacity", after the nine characters of "Drive C: ".
    EXPECT_EQ(screen.at(12, 10).shown_foreground(), light_cyan);
    EXPECT_EQ(screen.at(12, 10).background, blue);
    EXPECT_TRUE(screen.contains("No Expanded Memory Driver Loaded")) << screen.dump();

    run.session().send_keys({"x"});
    EXPECT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.at(10, 7).blink; }))
        << "back at the main menu\n"
        << run.session().screen().dump();
}

}  // namespace
}  // namespace tarno::testing
