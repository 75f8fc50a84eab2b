/*
 * Fixes the exact text and rounding that the console's formatting functions give, comparing each
 * result with a literal. The tests share no state and can run in any order. Blanks count in the
 * expected strings, since they keep columns aligned.
 */
#include "console/formats.h"

#include <gtest/gtest.h>

namespace tarno::console {
namespace {

TEST(Formats, CentredColumnRoundsHalvesToEven) {
    const struct {
        int length;
        int column;
    } cases[] = {{0, 40},  {1, 40},  {3, 38},  {4, 38},  {5, 38}, {7, 36}, {17, 32}, {20, 30},
                 {25, 28}, {37, 22}, {38, 21}, {39, 20}, {78, 1}, {79, 0}, {80, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(centred_column(std::string(static_cast<std::size_t>(c.length), 'x')), c.column)
            << c.length;
    }
}

// The place of the minus sign holds a blank for zero and positive numbers.
TEST(Formats, NumberTexts) {
    EXPECT_EQ(number_text(3), " 3");
    EXPECT_EQ(number_text(30), " 30");
    EXPECT_EQ(number_text(0), " 0");
    EXPECT_EQ(number_text(-7), "-7");
    EXPECT_EQ(number_text(-32768), "-32768");
    EXPECT_EQ(number_text(-2147483648LL), "-2147483648");
}

TEST(Formats, HexText) {
    EXPECT_EQ(hex_text(0), "0");
    EXPECT_EQ(hex_text(0x1234), "1234");
    EXPECT_EQ(hex_text(0xFFFF), "FFFF");
    EXPECT_EQ(hex_text(0xAB), "AB");
}

// Commas and the sign use up field width. A value that does not fit is printed whole after a %,
// and output stops before a second field.
TEST(Formats, DigitFields) {
    const struct {
        const char* format;
        long long value;
        const char* printed;
    } cases[] = {
        {"###", 7, "  7"},
        {"###", 20, " 20"},
        {"###", -5, " -5"},
        {"###", 1234, "%1234"},
        {"###", -100, "%-100"},
        {"#####k ram", 640, "  640k ram"},
        {"###,###,###", 1234567, "  1,234,567"},
        {"###,###,###", 1000000000, "%1,000,000,000"},
        {"###,###,###", 0, "          0"},
        {"Capacity = ###,###,###", 21309440, "Capacity =  21,309,440"},
        {"(###) and ##", 5, "(  5) and "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_digit_field(c.format, c.value), c.printed) << c.format << " " << c.value;
    }
}

TEST(Formats, RoundHalfEven) {
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(-2.5), -2);
    EXPECT_EQ(round_half_even(20.5), 20);
    EXPECT_EQ(round_half_even(0.4), 0);
}

}  // namespace
}  // namespace tarno::console
