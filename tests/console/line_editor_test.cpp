/*
 * Drives the console's line reader with scripted keys and checks the returned entry, the echoed
 * screen text, the cursor and the bell. A test builds a HeadlessRun, places the cursor if the
 * start matters, queues the keys and then calls read_line, which consumes them up to Enter. Keys
 * must be queued before the call, because a script that runs out ends the read with ScriptEnd. The
 * later tests cover entries that cross a row end or the bottom of the screen, where echo,
 * scrolling and the final line end interact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/run_end.h"
#include "key_script.h"
#include "machine/devices/run_end.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using namespace testing::keys;
using machine::CursorShape;
using testing::KeyStep;

struct EditCase {
    const char* name;
    std::vector<KeyStep> keys;
    std::string entry;
    // Exact count, so 0 also asserts that the keys were accepted or ignored in silence.
    int bells;
};

TEST(LineEditor, EditingKeysInBothModes) {
    // Editing starts in overwrite mode, so cases that need insertion press Ins or Ctrl+R first.
    // Word moves skip blanks and punctuation and treat digits as part of a word: in "one, two3
    // four" two Ctrl+Right presses from Home go to offsets 5 and 10, and X replaces the f. Tab
    // fills with blanks up to the next multiple of 8: after "abc" it adds 5, after "abcdefgh" it
    // adds 8. In overwrite mode those blanks replace text, so Tab from the start of "abcdefghij"
    // wipes a to h and X lands on i.
    const EditCase cases[] = {
        {"typed text", {"abc", enter}, "abc", 0},
        {"empty entry", {enter}, "", 0},
        {"blanks, comma and quote kept", {"  ,\"", enter}, "  ,\"", 0},
        {"code page bytes are typed", {"\x82\xE0", enter}, "\x82\xE0", 0},
        {"overwrite replaces", {"abc", left, left, "X", enter}, "aXc", 0},
        {"insert pushes the rest right", {"abc", left, left, ins, "X", enter}, "aXbc", 0},
        {"Ins twice is overwrite again", {"abc", home, ins, ins, "X", enter}, "Xbc", 0},
        {"Ctrl+R toggles like Ins", {"abc", home, ctrl('R'), "X", enter}, "Xabc", 0},
        {"Backspace", {"abc", backspace, enter}, "ab", 0},
        {"Backspace inside the entry", {"abc", left, backspace, ins, "X", enter}, "aXc", 0},
        {"Backspace at the start deletes the first", {"abc", home, backspace, enter}, "bc", 0},
        {"Backspace on an empty entry", {backspace, "a", enter}, "a", 0},
        {"Del under the edit position", {"abc", home, del, enter}, "bc", 0},
        {"Del at the end", {"abc", del, enter}, "abc", 0},
        {"Right inside moves", {"abc", home, right, "X", enter}, "aXc", 0},
        {"Right at the end adds a blank", {"ab", right, "c", enter}, "ab c", 0},
        {"Right at the end in insert mode", {"ab", ins, right, right, enter}, "ab  ", 0},
        {"Left at the start stays", {"ab", home, left, "X", enter}, "Xb", 0},
        {"Ctrl+Left to the word start", {"one two", ctrl_left, "X", enter}, "one Xwo", 0},
        {"Ctrl+Left over punctuation",
         {"one, two", ctrl_left, ctrl_left, ins, "X", enter},
         "Xone, two",
         0},
        {"Ctrl+Right to the next word",
         {"one, two3 four", home, ctrl_right, ctrl_right, "X", enter},
         "one, two3 Xour",
         0},
        {"Ctrl+Right after the last word",
         {"ab cd", home, ctrl_right, ctrl_right, "X", enter},
         "ab cdX",
         0},
        {"Ctrl+B and Ctrl+F", {"ab cd", ctrl('B'), ctrl('B'), ctrl('F'), "X", enter}, "ab Xd", 0},
        {"Home and End", {"abc", home, "X", end, "Y", enter}, "XbcY", 0},
        {"Ctrl+K and Ctrl+N", {"abc", ctrl('K'), "X", ctrl('N'), "Y", enter}, "XbcY", 0},
        {"Esc erases the entry", {"abc", esc, "d", enter}, "d", 0},
        {"Ctrl+U erases the entry", {"abc", ctrl('U'), enter}, "", 0},
        {"Ctrl+End erases to the end", {"abcdef", home, right, right, ctrl_end, enter}, "ab", 0},
        {"Ctrl+E erases to the end", {"abcdef", left, ctrl('E'), "X", enter}, "abcdeX", 0},
        {"Tab from the start", {tab, "x", enter}, "        x", 0},
        {"Tab to the next multiple of 8", {"abc", tab, "x", enter}, "abc     x", 0},
        {"Tab at a multiple of 8", {"abcdefgh", tab, "x", enter}, "abcdefgh        x", 0},
        {"Tab overwrites", {"abcdefghij", home, tab, "X", enter}, "        Xj", 0},
        {"Tab inserts", {"ab", home, ins, tab, enter}, "        ab", 0},
        {"Enter in the middle ends the whole entry", {"abc", home, right, enter}, "abc", 0},
        {"Up and Down ring the bell", {"ab", up, down, block_up, "c", enter}, "abc", 3},
        {"other keys ring the bell", {"a", page_up, ctrl('G'), ctrl('J'), enter}, "a", 3},
        {"function keys are ignored silently",
         {"a", machine::function_key(1), extended_key(scan::f12), extended_key(scan::shift_f1 + 2),
          "b", enter},
         "ab",
         0},
        {"unarmed keypad and cursor block arrows edit",
         {"abc", keypad_left, block_left, "X", enter},
         "aXc",
         0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case keeps insert mode, bell count and screen contents from leaking
        // into the next one.
        testing::HeadlessRun run;
        testing::press_keys(run.keyboard, c.keys);
        EXPECT_EQ(run.console->read_line(""), c.entry);
        EXPECT_EQ(run.display.bells(), c.bells);
        // Nothing may be left over: a read that ended before the final Enter would leave presses
        // waiting.
        EXPECT_EQ(run.keyboard.waiting(), 0u);
    }
}

TEST(LineEditor, EchoFollowsThePromptAndBlanksWhatIsDeleted) {
    testing::HeadlessRun run;
    // The entry goes abcd, bcd, Xbcd, then Right passes b and Del removes c, leaving Xbd. The d
    // first echoed in column 10 must be blanked, which the trailing spaces below check.
    testing::press_keys(run.keyboard, {"abcd", home, del, ins, "X", right, del, enter});
    EXPECT_EQ(run.console->read_line("Name: "), "Xbd");
    EXPECT_EQ(run.text(1, 1, 12), "Name: Xbd   ");
    EXPECT_EQ(run.console->cursor_row(), 2);
    EXPECT_EQ(run.console->cursor_column(), 1);
    EXPECT_EQ(run.console->screen().cursor.shape, CursorShape::hidden);
}

// Six columns remain from column 75, so the seven-character prompt splits and its colon starts row
// 4. An item printed under the fit rule would have moved to row 4 whole.
TEST(LineEditor, PromptIgnoresTheFitRule) {
    testing::HeadlessRun run;
    run.console->place_cursor(3, 75);
    testing::press_keys(run.keyboard, {"x", enter});
    EXPECT_EQ(run.console->read_line("Answer:"), "x");
    EXPECT_EQ(run.text(3, 75, 6), "Answer");
    EXPECT_EQ(run.text(4, 1, 3), ":x ");
}

// The scripts have no Enter, so read_line runs out of keys while waiting and throws. The display
// still holds the cursor last shown during the wait, while the console's own state is already back
// to hidden. The prompt takes 3 columns, so the entry starts in column 4, and "ab" with one Left
// gives 4 + 2 - 1 = 5.
TEST(LineEditor, CursorIsShownOnlyWhileWaiting) {
    struct Case {
        std::vector<KeyStep> keys;
        CursorShape shape;
        int column;
    };
    const Case cases[] = {
        {{}, CursorShape::overwrite, 4},
        {{"ab", left}, CursorShape::overwrite, 5},
        {{"ab", ins}, CursorShape::insert, 6},
        {{"ab", ins, ctrl('R')}, CursorShape::overwrite, 6},
    };
    for (const Case& c : cases) {
        testing::HeadlessRun run;
        testing::press_keys(run.keyboard, c.keys);
        EXPECT_THROW(run.console->read_line("N: "), machine::ScriptEnd);
        EXPECT_EQ(run.display.shown().cursor, (machine::CursorState{1, c.column, c.shape}));
        EXPECT_EQ(run.console->screen().cursor.shape, CursorShape::hidden);
    }
}

TEST(LineEditor, EntryStopsAt255CharactersWithTheBell) {
    testing::HeadlessRun run;
    const std::string full(255, 'x');
    // Overwriting still works at the limit: q replaces the first x without a bell. Backspace then
    // removes q, leaving 254 characters, and w fits as the 255th.
    testing::press_keys(run.keyboard, {full.c_str(), "y", right, tab, home, "q", ins, "z",
                                       machine::backspace_key, "w", enter});
    // y, Right and Tab at the end, and z inserted at the start, would make 256.
    EXPECT_EQ(run.console->read_line(""), "w" + std::string(254, 'x'));
    EXPECT_EQ(run.display.bells(), 4);
}

// Prompt and c to f fill columns 75 to 80, and the other six characters go to row 11. Home leaves
// the edit position on row 10, yet the cursor ends on row 12, so the line end is counted from the
// end of the entry.
TEST(LineEditor, LongEntryContinuesOnTheNextRowAndEndsAfterIt) {
    testing::HeadlessRun run;
    run.console->place_cursor(10, 75);
    testing::press_keys(run.keyboard, {"cdefghijkl", home, enter});
    EXPECT_EQ(run.console->read_line("ab"), "cdefghijkl");
    EXPECT_EQ(run.text(10, 75, 6), "abcdef");
    EXPECT_EQ(run.text(11, 1, 7), "ghijkl ");
    EXPECT_EQ(run.console->cursor_row(), 12);
    EXPECT_EQ(run.console->cursor_column(), 1);
}

// At first a to f stand on row 10 and g to j on row 11. After five deletions the entry ends on row
// 10 again, so the line end leads to row 11, not 12.
TEST(LineEditor, DeletingBackOverTheRowEndBlanksTheNextRow) {
    testing::HeadlessRun run;
    run.console->place_cursor(10, 75);
    testing::press_keys(
        run.keyboard, {"abcdefghij", backspace, backspace, backspace, backspace, backspace, enter});
    EXPECT_EQ(run.console->read_line(""), "abcde");
    EXPECT_EQ(run.text(10, 75, 6), "abcde ");
    EXPECT_EQ(run.text(11, 1, 5), "     ");
    EXPECT_EQ(run.console->cursor_row(), 11);
}

// The tenth character lands in column 80. Enter must move down one row in total; wrapping first
// and then ending the line would leave row 6 empty and the cursor on row 7.
TEST(LineEditor, EntryFillingTheRowEndsWithOneLineEnd) {
    testing::HeadlessRun run;
    run.console->place_cursor(5, 71);
    testing::press_keys(run.keyboard, {"abcdefghij", enter});
    EXPECT_EQ(run.console->read_line(""), "abcdefghij");
    EXPECT_EQ(run.text(5, 71, 10), "abcdefghij");
    EXPECT_EQ(run.console->cursor_row(), 6);
    EXPECT_EQ(run.console->cursor_column(), 1);
}

// With nothing typed, the line end after the full prompt row just reaches row 2. One typed
// character occupies row 2, so the cursor ends on row 3.
TEST(LineEditor, PromptEndingInColumn80StartsTheEntryOnTheNextRow) {
    const std::string prompt(80, '>');
    const struct {
        const char* typed;
        const char* row_2;
        int row_after;
    } cases[] = {{"", "  ", 2}, {"x", "x ", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::HeadlessRun run;
        testing::press_keys(run.keyboard, {c.typed, enter});
        EXPECT_EQ(run.console->read_line(prompt), c.typed);
        EXPECT_EQ(run.row_text(1), prompt);
        EXPECT_EQ(run.text(2, 1, 2), c.row_2);
        EXPECT_EQ(run.console->cursor_row(), c.row_after);
    }
}

TEST(LineEditor, EntryOnRow25RunsOnByTheLineEndRule) {
    testing::HeadlessRun run;
    run.console->place_cursor(25, 78);
    testing::press_keys(run.keyboard, {"abcde", enter});
    EXPECT_EQ(run.console->read_line(""), "abcde");
    // Row 25 never scrolls; the entry's next row is row 24 after a scroll.
    EXPECT_EQ(run.text(25, 78, 3), "abc");
    // Row 24 took "de" after the first scroll, and the line end for Enter scrolled it up once more
    // to row 23.
    EXPECT_EQ(run.text(23, 1, 3), "de ");
    EXPECT_EQ(run.console->cursor_row(), 24);
}

TEST(LineEditor, EntryPastRow24ScrollsRows1To24) {
    testing::HeadlessRun run;
    for (int row : {1, 2, 3}) {
        run.console->place_cursor(row, 1);
        run.console->print_text(std::string(1, static_cast<char>('0' + row)), false);
    }
    run.console->place_cursor(25, 1);
    run.console->print_text("bottom", false);
    run.console->place_cursor(24, 71);
    // Six Lefts go from offset 15 back to 9, the j in column 80 of the entry's first row. That row
    // has already scrolled from 24 to 23, so X lands correctly only if the editor tracks the
    // entry's start through the scroll.
    testing::press_keys(run.keyboard,
                        {"abcdefghijklmno", left, left, left, left, left, left, "X", enter});
    EXPECT_EQ(run.console->read_line(""), "abcdefghiXklmno");
    // One scroll for the entry's second row, one for the line end after it.
    EXPECT_EQ(run.text(1, 1, 1), "3");
    EXPECT_EQ(run.text(22, 71, 10), "abcdefghiX");
    EXPECT_EQ(run.text(23, 1, 6), "klmno ");
    EXPECT_EQ(run.row_text(24), std::string(80, ' '));
    EXPECT_EQ(run.text(25, 1, 6), "bottom");
    EXPECT_EQ(run.console->cursor_row(), 24);
}

TEST(LineEditor, BreakKeysEndTheProgramWithAnEmptyBuffer) {
    for (machine::KeyPress break_key : {machine::ctrl_c_key, machine::ctrl_break_key}) {
        testing::HeadlessRun run;
        for (machine::KeyPress key :
             {machine::character_key('a'), machine::character_key('b'), home, break_key,
              machine::character_key('c'), machine::enter_key}) {
            // The keys are put in the type-ahead buffer up front, so c and Enter are already
            // behind the break key when it is read. The checks below require them to be discarded,
            // neither echoed nor left for a later read.
            run.keyboard.type_ahead(key);
        }
        EXPECT_THROW(run.console->read_line(""), console::BreakKey);
        EXPECT_EQ(run.console->type_ahead_size(), 0u);
        EXPECT_EQ(run.keyboard.waiting(), 0u);
        EXPECT_EQ(run.text(1, 1, 3), "ab ");
        // The report is written at the edit position, not after the entry.
        EXPECT_EQ(run.console->cursor_column(), 1);
        EXPECT_EQ(run.console->screen().cursor.shape, CursorShape::hidden);
        // The report waits for a key, so the press must be queued before the call.
        run.keyboard.press(machine::character_key('q'));  // answers the report
        run.console->show_break_report();
        EXPECT_EQ(run.text(1, 1, 8), "*Break* ");
        EXPECT_EQ(run.text(3, 1, 31), "Hit any key to return to system");
    }
}

}  // namespace
}  // namespace tarno
