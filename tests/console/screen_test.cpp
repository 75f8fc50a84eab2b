/*
 * Exercises the character screen directly: cursor movement, wrapping, scrolling, control bytes,
 * tabs and colours. The fixture joins a Screen to a headless display; tests act through the Screen
 * and read back its cells, and the display is asked for the bell count. Much of it turns on the
 * pending column, the state after a character in column 80, where the wrap is put off until the
 * next output or line end. Rows and columns count from 1.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/devices/headless_display.h"

namespace tarno::console {
namespace {

using machine::make_attribute;

class ScreenTest : public ::testing::Test {
protected:
    // Must stay declared before screen, which is constructed from it; members are built in
    // declaration order and destroyed in reverse.
    machine::HeadlessDisplay display;
    Screen screen{display};

    // Reads one row without wrapping, so column + length - 1 must not go past 80.
    std::string text(int row, int column, int length) const {
        std::string out;
        for (int c = column; c < column + length; ++c)
            out += static_cast<char>(screen.cells().at(row, c).character);
        return out;
    }
    void expect_cursor(int row, int column) const {
        EXPECT_EQ(screen.row(), row);
        EXPECT_EQ(screen.column(), column);
    }
};

TEST_F(ScreenTest, EightyCharactersOnRow25FillTheRowWithoutScrolling) {
    screen.place_cursor(1, 1);
    screen.print_item("top");
    screen.place_cursor(25, 1);
    screen.print_item(std::string(80, 'x'));
    EXPECT_EQ(text(25, 1, 80), std::string(80, 'x'));
    EXPECT_EQ(text(1, 1, 3), "top");
    expect_cursor(25, pending_column);
    // Placing the cursor drops the pending wrap; the row does not advance first.
    screen.place_cursor(3, 4);
    expect_cursor(3, 4);
}

TEST_F(ScreenTest, LineEndFromThePendingColumnAdvancesOneRow) {
    screen.place_cursor(5, 80);
    screen.print_item("z");
    expect_cursor(5, pending_column);
    screen.line_end();
    expect_cursor(6, 1);
}

TEST_F(ScreenTest, LineEndOnRow25ScrollsRowsOneTo24Only) {
    screen.place_cursor(1, 1);
    screen.print_item("first");
    screen.place_cursor(2, 1);
    screen.print_item("second");
    screen.place_cursor(25, 1);
    screen.print_item("bottom");
    // Set just before the line end, so that the blank row scrolled in at 24 can be told apart by
    // its colours.
    screen.set_colours(14, 1);
    screen.line_end();
    expect_cursor(24, 1);
    EXPECT_EQ(text(1, 1, 6), "second");
    EXPECT_EQ(text(25, 1, 6), "bottom");
    EXPECT_EQ(screen.cells().at(24, 1).attribute, make_attribute(14, 1, false));
}

TEST_F(ScreenTest, FitRuleMovesAnItemThatDoesNotFitToTheNextRow) {
    struct Case {
        int column;
        int length;
        int start_row, start_column;
    };
    // An item that does not fit moves down even when it is longer than a whole row: at column 50
    // only 31 columns are left, so the 100 characters start on row 4. At column 1 moving would
    // gain nothing, so the item stays.
    const Case cases[] = {
        {75, 10, 4, 1},   // 6 columns left: next row
        {71, 10, 3, 71},  // exactly fits
        {1, 100, 3, 1},   // longer than a row: from column 1, runs on
        {50, 100, 4, 1}, {pending_column, 1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The cases share one screen, so text from the previous case has to go before cells are
        // compared.
        screen.clear();
        if (c.column == pending_column) {
            // The pending column is reached here by printing into column 80.
            screen.place_cursor(3, 80);
            screen.print_item("p");
        } else {
            screen.place_cursor(3, c.column);
        }
        screen.print_item(std::string(static_cast<std::size_t>(c.length), 'a'));
        EXPECT_EQ(screen.cells().at(c.start_row, c.start_column).character, 'a');
        // A blank to the left proves that the item did not start earlier. Column 1 has no such
        // neighbour.
        if (c.start_column > 1) {
            EXPECT_EQ(screen.cells().at(c.start_row, c.start_column - 1).character, ' ');
        }
    }
}

TEST_F(ScreenTest, ControlBytesActInsteadOfShowing) {
    screen.place_cursor(2, 3);
    screen.put_characters("a\tb");  // tab to column 9
    EXPECT_EQ(text(2, 3, 7), "a     b");
    EXPECT_EQ(screen.cells().at(2, 9).character, 'b');
    screen.put_characters("\x07");
    EXPECT_EQ(display.bells(), 1);
    screen.place_cursor(10, 10);
    // From (10,10) this passes (10,11), (10,12) and (9,12) to end at (9,11).
    screen.put_characters("\x1C\x1C\x1E\x1D");  // right, right, up, left
    expect_cursor(9, 11);
    screen.put_characters("\x1F");
    expect_cursor(10, 11);
    screen.put_characters("\x0B");
    expect_cursor(1, 1);
    screen.place_cursor(10, 10);
    // A carriage return or a line feed alone is a full line end here: down one row and back to
    // column 1.
    screen.put_characters("\r");
    expect_cursor(11, 1);
    screen.put_characters("\n");
    expect_cursor(12, 1);
    // Shown as glyphs: 0..6, 8, 24..27.
    screen.put_characters(std::string("\x00\x01\x08\x18\x1B", 5));
    EXPECT_EQ(text(12, 1, 5), std::string("\x00\x01\x08\x18\x1B", 5));
    screen.set_colours(2, 4);
    screen.put_characters("\x0C");
    expect_cursor(1, 1);
    EXPECT_EQ(screen.cells().at(12, 1), (machine::Cell{' ', make_attribute(2, 4, false)}));
}

TEST_F(ScreenTest, TabToTargetsAndLineEnds) {
    screen.place_cursor(4, 1);
    screen.tab_to(1);
    expect_cursor(4, 1);
    screen.place_cursor(4, 2);
    screen.set_colours(7, 1);
    // The columns passed over are filled with blanks in the current colours, which the check of
    // column 79 shows.
    screen.tab_to(80);
    expect_cursor(4, 80);
    EXPECT_EQ(screen.cells().at(4, 79).attribute, make_attribute(7, 1, false));
    screen.print_item("|");
    screen.tab_to(1);  // from the pending column: a line end
    expect_cursor(5, 1);
    screen.place_cursor(6, 30);
    screen.tab_to(10);  // left of the cursor: next row
    expect_cursor(7, 10);
    screen.tab_to(0);  // counts as 1
    expect_cursor(8, 1);
    // 85 - 80 = 5, which is right of column 1, so the cursor stays on row 8.
    screen.tab_to(85);  // wraps to 5
    expect_cursor(8, 5);
}

TEST_F(ScreenTest, BlinkingForegroundsAndBackgroundHighBits) {
    // Foreground 31 is 15 + 16, where the 16 turns on blinking. Background 9 loses its high bit: 9
    // - 8 = 1.
    screen.set_colours(31, 9);
    screen.place_cursor(1, 1);
    screen.print_item("x");
    EXPECT_EQ(screen.cells().at(1, 1).attribute, make_attribute(15, 1, true));
}

TEST_F(ScreenTest, ConsoleOutputKeepsCellColoursAndScrollsTheWholeScreen) {
    screen.set_colours(7, 1);
    screen.clear();
    screen.place_cursor(25, 1);
    screen.print_item("last row");
    screen.place_cursor(1, 1);
    screen.print_item("gone");
    screen.place_cursor(25, 79);
    screen.set_colours(14, 0);
    // Unlike print_item, this wraps as soon as column 80 is filled, and it scrolls row 25 too. The
    // b causes one scroll and the line feed a second, so "ab" and "last row" both rise from row 25
    // to 23. "Hit" appears in 7 on 1, the colours of the cleared cells, not in the 14 on 0 just
    // set.
    screen.console_write("ab\r\nHit");
    EXPECT_EQ(text(23, 79, 2), "ab");  // wrapped after 80, scrolled twice
    EXPECT_EQ(text(25, 1, 3), "Hit");
    EXPECT_EQ(screen.cells().at(25, 1).attribute, make_attribute(7, 1, false));
    EXPECT_EQ(text(23, 1, 8), "last row");
}

}  // namespace
}  // namespace tarno::console
