// The unified diff of --diff, against `diff -u` of the same two texts.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/slot_diff.h"
#include "support/headless_run.h"

namespace tarno::app {
namespace {

// What `diff -u --label` prints for the two texts.
std::string diff_u(const testing::TempFolder& folder, const std::string& a, const std::string& b) {
    folder.write("a", a);
    folder.write("b", b);
    // The labels replace the file names and times that diff would put into its two header lines.
    // Without them the output would change from run to run and could not equal that of
    // unified_diff, which is given the same two names.
    const std::string command =
        "cd '" + folder.path().string() + "' && diff -u --label syscfg.001 --label syscfg.002 a b";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    ::pclose(pipe);
    // For equal texts diff prints nothing, not even a header, so the result is empty.
    return out;
}

// Both ends count: numbered(1, 2) is LINE1 and LINE2, each with its line end. If from is greater
// than to, the text is empty.
std::string numbered(int from, int to, const std::string& end = "\r\n") {
    std::string text;
    for (int i = from; i <= to; ++i) text += "LINE" + std::to_string(i) + end;
    return text;
}

TEST(UnifiedDiff, AsDiffPrintsIt) {
    const testing::TempFolder folder;
    const struct {
        const char* what;
        // diff -u keeps three lines of context on each side of a change. Changes with six
        // unchanged lines between them, 5 to 10, therefore share a hunk, and with seven, 5 to 11,
        // they get two. Line ends belong to the comparison: B without one differs from B with one,
        // and LF differs from CR LF.
        std::string a, b;
    } cases[] = {
        {"the same", numbered(1, 5), numbered(1, 5)},
        {"both empty", "", ""},
        {"from nothing", "", numbered(1, 2)},
        {"to nothing", numbered(1, 2), ""},
        {"one line changed", "*      A\r\nFILES=20\r\n", "*      B\r\nFILES=20\r\n"},
        {"a line added in the middle", numbered(1, 10),
         numbered(1, 5) + "NEW\r\n" + numbered(6, 10)},
        {"a line removed at the end", numbered(1, 10), numbered(1, 9)},
        {"two changes far apart", numbered(1, 30),
         "FIRST\r\n" + numbered(2, 28) + "LAST\r\n" + numbered(30, 30)},
        {"two changes near enough for one hunk", numbered(1, 20),
         numbered(1, 4) + "X\r\n" + numbered(6, 10) + "Y\r\n" + numbered(12, 20)},
        {"changes exactly seven lines apart", numbered(1, 20),
         numbered(1, 3) + "X\r\n" + numbered(5, 11) + "Y\r\n" + numbered(13, 20)},
        {"changes exactly six lines apart", numbered(1, 20),
         numbered(1, 3) + "X\r\n" + numbered(5, 10) + "Y\r\n" + numbered(12, 20)},
        {"no line end at the end", "A\r\nB", "A\r\nC"},
        {"a line end added at the end", "A\r\nB", "A\r\nB\r\n"},
        {"LF and CR LF", "A\nB\n", "A\r\nB\r\n"},
        {"one line each", "A\r\n", "B\r\n"},
        {"replaced by more lines", numbered(1, 6),
         numbered(1, 2) + "P\r\nQ\r\nR\r\n" + numbered(4, 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unified_diff(c.a, c.b, "syscfg.001", "syscfg.002"), diff_u(folder, c.a, c.b))
            << c.what;
    }
}

}  // namespace
}  // namespace tarno::app
