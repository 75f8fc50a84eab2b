/*
 * Checks how a typed line becomes a 16-bit number, first through the parser alone and then through
 * the console prompt built around it. The parser yields a value, an overflow or a request to start
 * again; read_number returns the value or shows the messages and asks once more. The prompt tests
 * therefore queue a good entry after each bad one, since the read does not return before it gets a
 * value.
 */
#include "console/number_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_script.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using console::NumberEntry;
using console::parse_number_entry;
using Kind = NumberEntry::Kind;

// The cast narrows to 16 bits, so v must lie within -32768 to 32767 for the expected value to be
// the one written.
constexpr NumberEntry value(int v) {
    return {Kind::value, static_cast<std::int16_t>(v)};
}
constexpr NumberEntry redo{Kind::redo_from_start, 0};
constexpr NumberEntry overflow{Kind::overflow, 0};

TEST(NumberEntry, ParsesTheEntry) {
    // The range is tested after rounding: 32767.5 rounds to the even 32768 and overflows, while
    // -32768.5 rounds to the even -32768 and is accepted. Hexadecimal constants are 16-bit
    // patterns, so &HFFFF is 65535 - 65536 = -1 and &H10000 no longer fits. A bare & means octal,
    // so &17 is 8 + 7 = 15. Form is judged before size: 99999x asks for a new entry although its
    // digits alone would overflow. A zero mantissa stays 0 whatever its exponent.
    const struct {
        const char* entry;
        NumberEntry result;
    } cases[] = {
        {"", value(0)},
        {"  \t\n", value(0)},
        {"7", value(7)},
        {" 7 ", value(7)},
        {"\t\n7\t\n", value(7)},
        {"+7", value(7)},
        {"-7", value(-7)},
        {"0007", value(7)},
        {"32767", value(32767)},
        {"-32768", value(-32768)},
        {"32768", overflow},
        {"-32769", overflow},
        {"40000", overflow},
        {"99999999999999999999", overflow},
        // Rounding to the nearest, halves to the even neighbour.
        {"3.5", value(4)},
        {"2.5", value(2)},
        {"-2.5", value(-2)},
        {"-3.5", value(-4)},
        {"2.50001", value(3)},
        {"2.49999", value(2)},
        {"0.5", value(0)},
        {".5", value(0)},
        {".51", value(1)},
        {"5.", value(5)},
        {"32767.4", value(32767)},
        {"32767.5", overflow},
        {"-32768.5", value(-32768)},
        // Exponents with E or D.
        {"1E3", value(1000)},
        {"1e3", value(1000)},
        {"1D3", value(1000)},
        {"1.5E+1", value(15)},
        {"25E-1", value(2)},
        {"35e-1", value(4)},
        {"1E5", overflow},
        {"1E999999999", overflow},
        {"0E999999999", value(0)},
        {"1E-999999999", value(0)},
        // Hexadecimal and octal constants.
        {"&HFF", value(255)},
        {"&hff", value(255)},
        {"&H7FFF", value(32767)},
        {"&HFFFF", value(-1)},
        {"&H8000", value(-32768)},
        {"&H10000", overflow},
        {"-&H10", value(-16)},
        {"&O17", value(15)},
        {"&o17", value(15)},
        {"&17", value(15)},
        {" &HFF ", value(255)},
        // Anything else after the number.
        {"12abc", redo},
        {"1,2", redo},
        {"1 2", redo},
        {"12%", redo},
        {"-", redo},
        {".", redo},
        {"- 5", redo},
        {"1E", redo},
        {"1E+", redo},
        {"&", redo},
        {"&H", redo},
        {"&HG", redo},
        {"&8", redo},
        {"&O8", redo},
        {"99999x", redo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(parse_number_entry(c.entry), c.result);
    }
}

TEST(ReadNumber, ReturnsTheValueAfterThePromptAndQuestionMark) {
    const struct {
        const char* typed;
        std::int16_t result;
    } cases[] = {{"", 0},       {"3.5", 4},   {"2.5", 2}, {"&HFF", 255}, {"-32768", -32768},
                 {"1E3", 1000}, {"&O17", 15}, {" 7 ", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::HeadlessRun run;
        testing::press_keys(run.keyboard, {c.typed, machine::enter_key});
        EXPECT_EQ(run.console->read_number("Slot "), c.result);
        // The 7 is "Slot " plus the "? " that read_number appends. The entry is echoed as typed,
        // blanks included, not as the parsed value.
        EXPECT_EQ(run.text(1, 1, 7 + static_cast<int>(std::string(c.typed).size())),
                  "Slot ? " + std::string(c.typed));
        EXPECT_EQ(run.console->cursor_row(), 2);
        EXPECT_EQ(run.console->cursor_column(), 1);
    }
}

TEST(ReadNumber, BadEntryAsksAgainAfterRedoFromStart) {
    testing::HeadlessRun run;
    testing::press_keys(run.keyboard, {"12abc", machine::enter_key, "9", machine::enter_key});
    EXPECT_EQ(run.console->read_number("N"), 9);
    EXPECT_EQ(run.text(1, 1, 9), "N? 12abc ");
    // Enter ends the entry's row and one more line end comes before the message, so row 2 stays
    // empty.
    EXPECT_EQ(run.row_text(2), std::string(80, ' '));
    EXPECT_EQ(run.text(3, 1, 16), "Redo from start ");
    EXPECT_EQ(run.text(4, 1, 5), "N? 9 ");
    EXPECT_EQ(run.console->cursor_row(), 5);
}

// Overflow adds its own line above the usual request, so the second prompt is on row 5, one row
// lower than after a malformed entry.
TEST(ReadNumber, OverflowAsksAgainAfterTheMessages) {
    testing::HeadlessRun run;
    testing::press_keys(run.keyboard, {"40000", machine::enter_key, "-5", machine::enter_key});
    EXPECT_EQ(run.console->read_number("N"), -5);
    EXPECT_EQ(run.text(1, 1, 9), "N? 40000 ");
    EXPECT_EQ(run.row_text(2), std::string(80, ' '));
    EXPECT_EQ(run.text(3, 1, 9), "Overflow ");
    EXPECT_EQ(run.text(4, 1, 16), "Redo from start ");
    EXPECT_EQ(run.text(5, 1, 6), "N? -5 ");
    EXPECT_EQ(run.console->cursor_row(), 6);
}

// From row 1 the same exchange ends on row 5, four rows down. Starting on row 24 those four steps
// become scrolls, which lifts the first prompt to row 24 - 4 = 20 and leaves the cursor on row 24.
TEST(ReadNumber, AsksAgainAtTheBottomByScrolling) {
    testing::HeadlessRun run;
    run.console->place_cursor(24, 1);
    testing::press_keys(run.keyboard, {"x", machine::enter_key, "1", machine::enter_key});
    EXPECT_EQ(run.console->read_number("N"), 1);
    EXPECT_EQ(run.text(20, 1, 4), "N? x");
    EXPECT_EQ(run.text(22, 1, 15), "Redo from start");
    EXPECT_EQ(run.text(23, 1, 4), "N? 1");
    EXPECT_EQ(run.console->cursor_row(), 24);
}

}  // namespace
}  // namespace tarno
