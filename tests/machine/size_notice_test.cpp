// The size notice at every size a terminal can have up to 300x100: cut to what
// fits, and placed by moves to rows and columns beyond the 80x25 screen.

#include "machine/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/terminal/frame_encoder.h"

namespace tarno::machine {
namespace {

// Loops over all 30,000 sizes, 300 widths by 100 heights, check the lines size_notice_lines
// returns, first by themselves and then as the bytes a FrameEncoder makes of them. Between the two
// loops, two sizes pin the exact wording and wrapping.
constexpr int widest = 300, tallest = 100;

TEST(SizeNotice, AtEverySizeTheLinesFitAndStartWithTheSize) {
    for (int columns = 1; columns <= widest; ++columns) {
        for (int rows = 1; rows <= tallest; ++rows) {
            const std::vector<std::string> lines = size_notice_lines(columns, rows);
            // Must stop the test here: lines.front() below is undefined on an empty vector.
            ASSERT_FALSE(lines.empty()) << columns << "x" << rows;
            ASSERT_LE(lines.size(), static_cast<std::size_t>(rows)) << columns << "x" << rows;
            for (const std::string& line : lines)
                ASSERT_LE(line.size(), static_cast<std::size_t>(columns)) << columns << "x" << rows;
            const std::string size_line = "Tarno needs a terminal of at least 80x25; this one is " +
                                          std::to_string(columns) + "x" + std::to_string(rows) +
                                          ".";
            // Every string starts with an empty one, so the second condition is what rejects a
            // blank first line.
            ASSERT_TRUE(size_line.starts_with(lines.front()) && !lines.front().empty())
                << columns << "x" << rows << ": " << lines.front();
        }
    }
}

TEST(SizeNotice, ATerminalWideEnoughShowsEveryParagraphOnItsOwnLine) {
    EXPECT_EQ(
        size_notice_lines(80, 24),
        (std::vector<std::string>{
            "Tarno needs a terminal of at least 80x25; this one is 80x24.",
            "Enlarge the window, or set 80x25 in the terminal's own settings.",
            "Before Tarno starts, xterm, VTE, konsole and others take: printf '\\e[8;25;80t'",
            "Under tmux: set -g status off, or a taller window (its status line takes a row).",
            "Keys are ignored until then."}));
    // Five columns break the sentence at its spaces, and two rows drop all that follows "needs".
    EXPECT_EQ(size_notice_lines(5, 2), (std::vector<std::string>{"Tarno", "needs"}));
}

// Each line at the row given and on, whatever the row: the moves past the
// screen's 25 rows and 80 columns are filled in like the others.
TEST(SizeNotice, PlainLinesReachEveryRowOfATallTerminal) {
    const TerminalDescription terminal = describe_terminal("xterm-256color");
    FrameEncoder encoder(terminal, TerminalForm{});
    for (int columns = 1; columns <= widest; ++columns) {
        for (int rows = 1; rows <= tallest; ++rows) {
            const std::vector<std::string> lines = size_notice_lines(columns, rows);
            // Centres the notice, rounding up the screen: 5 lines in 24 rows give 1 + 19 / 2 = 10.
            // Rows count from 1 here.
            const int top = 1 + (rows - static_cast<int>(lines.size())) / 2;
            const std::string bytes = encoder.plain_lines(lines, top);
            std::size_t at = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // The move's parameters count from 0, hence top - 1.
                const std::string move =
                    with_parameters(terminal.move_cursor, top - 1 + static_cast<int>(i), 0);
                // Searching on from the previous match also proves that the lines come in order.
                at = bytes.find(move + lines[i], at);
                ASSERT_NE(at, std::string::npos) << columns << "x" << rows << " line " << i;
            }
        }
    }
    // A centred notice shorter than the screen ends above its last row, so row 100, passed as 99,
    // is tried directly.
    const std::string far = with_parameters(terminal.move_cursor, 99, 0);
    EXPECT_NE(encoder.plain_lines({"x"}, 100).find(far + "x"), std::string::npos);
}

}  // namespace
}  // namespace tarno::machine
