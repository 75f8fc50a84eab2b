#include "console/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_script.h"
#include "machine/devices/run_end.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using namespace testing::keys;
using machine::function_key;

TEST(KeyEvents, PressesRaiseTheirKeyNumbers) {
    const struct {
        machine::KeyPress press;
        int key;
    } cases[] = {
        {function_key(1), 1},
        {function_key(10), 10},
        {extended_key(scan::shift_f1 + 1), 2},
        {extended_key(scan::ctrl_f1 + 2), 3},
        {extended_key(scan::alt_f1 + 9), 10},
        {keypad_up, 11},
        {keypad_left, 12},
        {extended_key(scan::right, true), 13},
        {keypad_down, 14},
        {extended_key(scan::ctrl_left, true), 12},
        {extended_key(scan::alt_down, true), 14},
        {machine::KeyPress{'8', scan::up, true}, 11},  // Shift or Num Lock on the keypad
        {up, 0},                                       // not from the keypad
        {block_up, 0},
        {block_left, 0},
        {extended_key(scan::f11), 0},
        {extended_key(scan::home, true), 0},
        {machine::character_key('a'), 0},
        {machine::ctrl_break_key, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.press.character) << "/" << int(c.press.scan));
        EXPECT_EQ(console::event_key_of(c.press), c.key);
    }
}

// An arrow the terminal sends alike from both blocks is the keypad's, but the
// line editor's own while it waits; one told apart is always the keypad's.
TEST(KeyEvents, AmbiguousArrowsAreTheKeypadsOutsideALineEntry) {
    const struct {
        machine::KeyPress press;
        int outside, in_line_entry;
    } cases[] = {
        {machine::ambiguous_arrow_key(scan::left), 12, 0},
        {machine::ambiguous_arrow_key(scan::ctrl_right), 13, 0},
        {machine::ambiguous_arrow_key(scan::up), 11, 0},
        {keypad_left, 12, 12},
        {machine::KeyPress{'2', scan::down, true}, 14, 0},  // the keypad's 2 types its digit
        {machine::KeyPress{'5', 0x4C, true}, 0, 0},
        {function_key(3), 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.press.character) << "/" << int(c.press.scan));
        EXPECT_EQ(console::event_key_of(c.press, false), c.outside);
        EXPECT_EQ(console::event_key_of(c.press, true), c.in_line_entry);
    }
}

class KeyEventsRun : public ::testing::Test {
protected:
    console::Console& console() { return *run.console; }
    void arm(int key, console::KeyHandler handler) {
        console().set_key_handler(key, std::move(handler));
        console().enable_key_event(key);
    }
    // A press that is already waiting when the program next looks.
    void press_now(machine::KeyPress key) { run.keyboard.type_ahead(key); }

    testing::HeadlessRun run;
    std::vector<std::string> log;
};

TEST_F(KeyEventsRun, ArmedKeyNeverReachesPollKey) {
    arm(11, [this] { log.push_back("up"); });
    press_now(keypad_up);
    press_now(machine::character_key('x'));
    EXPECT_EQ(console().poll_key(), "x");
    EXPECT_EQ(log, std::vector<std::string>{"up"});
    EXPECT_EQ(console().poll_key(), "");
    // The separate cursor block does not raise the event.
    press_now(block_up);
    EXPECT_EQ(console().poll_key(), std::string("\0H", 2));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(KeyEventsRun, ArmedArrowDuringReadLineWaitsForTheNextCheckpoint) {
    bool reading = true;
    arm(12, [&] { log.push_back(reading ? "inside" : "after"); });
    testing::press_keys(run.keyboard, {"a", keypad_left, "b", enter});
    EXPECT_EQ(console().read_line(""), "ab");
    reading = false;
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(console().key_events().is_pending(12));
    console().print_text("", false);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(KeyEventsRun, NoHandlerRunsWhileReadNumberAsksAgain) {
    arm(12, [this] { log.push_back("left"); });
    testing::press_keys(run.keyboard, {"x", keypad_left, enter, "5", enter});
    EXPECT_EQ(console().read_number(""), 5);
    EXPECT_TRUE(log.empty());
    console().checkpoint();
    EXPECT_EQ(log.size(), 1u);
}

// The table's own rule: a key pressed again while its handler runs is
// remembered once, however often it is pressed.
TEST(KeyEventsTable, PressesWhileStoppedAreRememberedOnce) {
    console::KeyEvents events;
    events.enable(14);
    EXPECT_TRUE(events.record_press(14));
    EXPECT_EQ(events.take_next(), 14);
    EXPECT_TRUE(events.record_press(14));
    EXPECT_TRUE(events.record_press(14));
    EXPECT_FALSE(events.any_queued());
    events.handler_returned(14);
    EXPECT_EQ(events.take_next(), 14);
    events.handler_returned(14);
    EXPECT_EQ(events.take_next(), 0);
}

// Presses that reach the program together (a paste, a slow link) each get
// their own turn: an event press waits while another is queued or while its
// own handler runs.
TEST_F(KeyEventsRun, PressesThatArriveTogetherEachRunTheirHandler) {
    int runs = 0;
    arm(14, [&] {
        ++runs;
        console().print_text("", false);  // a checkpoint inside the handler
    });
    for (int i = 0; i < 3; ++i) press_now(keypad_down);
    press_now(machine::character_key('x'));
    for (int i = 0; i < 5; ++i) console().checkpoint();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(console().poll_key(), "x");
}

TEST_F(KeyEventsRun, PressesWhileAHandlerRunsAreTakenAfterIt) {
    bool in_handler = false;
    std::vector<bool> runs;
    arm(14, [&] {
        runs.push_back(in_handler);
        in_handler = true;
        if (runs.size() == 1) press_now(keypad_down);
        console().print_text("", false);
        in_handler = false;
    });
    press_now(keypad_down);
    for (int i = 0; i < 3; ++i) console().checkpoint();
    EXPECT_EQ(runs, (std::vector<bool>{false, false}));
}

TEST_F(KeyEventsRun, PressesThatArriveTogetherDuringALineEntryEachGetTheirTurn) {
    int runs = 0;
    arm(14, [&] { ++runs; });
    run.keyboard.press(machine::character_key('a'));
    for (int i = 0; i < 3; ++i) run.keyboard.type_ahead(keypad_down);
    run.keyboard.type_ahead(machine::character_key('b'));
    run.keyboard.type_ahead(enter);
    EXPECT_EQ(console().read_line(""), "ab");
    EXPECT_EQ(runs, 0);
    for (int i = 0; i < 4; ++i) console().checkpoint();
    EXPECT_EQ(runs, 3);
}

// A function key pressed while an arrow handler runs starts its handler
// inside it, at the arrow handler's next checkpoint.
TEST_F(KeyEventsRun, AFunctionKeyDuringAnArrowHandlerNestsInIt) {
    arm(5, [this] { log.push_back("F5"); });
    arm(14, [this] {
        log.push_back("down start");
        press_now(function_key(5));
        console().print_text("", false);
        log.push_back("down end");
    });
    press_now(keypad_down);
    console().checkpoint();
    EXPECT_EQ(log, (std::vector<std::string>{"down start", "F5", "down end"}));
}

TEST_F(KeyEventsRun, StoppedKeyRemembersAPressUntilEnabled) {
    struct Abandoned {};
    int runs = 0;
    arm(2, [&] {
        ++runs;
        throw Abandoned{};  // as a function key handler that never returns
    });
    press_now(function_key(2));
    EXPECT_THROW(console().checkpoint(), Abandoned);
    press_now(function_key(2));
    EXPECT_EQ(console().poll_key(), "");
    console().checkpoint();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(console().key_events().is_pending(2));
    console().enable_key_event(2);
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(console().checkpoint(), Abandoned);
    EXPECT_EQ(runs, 2);
}

TEST_F(KeyEventsRun, OneHandlerPerCheckpointInPressOrder) {
    arm(3, [this] { log.push_back("F3"); });
    arm(4, [this] { log.push_back("F4"); });
    press_now(function_key(4));
    press_now(function_key(3));
    console().checkpoint();
    EXPECT_EQ(log, std::vector<std::string>{"F4"});
    console().checkpoint();
    console().checkpoint();
    EXPECT_EQ(log, (std::vector<std::string>{"F4", "F3"}));
}

// Both pressed during a line entry: after it, F5's handler runs and Down's
// nests inside it at its first checkpoint.
TEST_F(KeyEventsRun, OtherKeysNestInsideARunningHandler) {
    arm(5, [&] {
        log.push_back("F5 start");
        console().print_text("", false);
        log.push_back("F5 end");
    });
    arm(14, [this] { log.push_back("down"); });
    testing::press_keys(run.keyboard, {function_key(5), keypad_down, enter});
    EXPECT_EQ(console().read_line(""), "");
    console().checkpoint();
    console().checkpoint();
    EXPECT_EQ(log, (std::vector<std::string>{"F5 start", "down", "F5 end"}));
}

TEST_F(KeyEventsRun, DisableDropsThePendingPress) {
    arm(6, [this] { log.push_back("F6"); });
    arm(7, [this] { log.push_back("F7"); });
    press_now(function_key(7));
    press_now(function_key(6));
    console().disable_key_event(6);  // its checkpoint runs F7 only
    console().checkpoint();
    EXPECT_EQ(log, std::vector<std::string>{"F7"});
    press_now(function_key(6));
    EXPECT_EQ(console().poll_key(), std::string("\0\x40", 2));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(KeyEventsRun, HandlerThatDisablesItsOwnKeyIsNotQueuedAgain) {
    arm(8, [this] {
        log.push_back("F8");
        press_now(function_key(8));
        console().checkpoint();
        console().disable_key_event(8);
    });
    press_now(function_key(8));
    console().checkpoint();
    console().checkpoint();
    EXPECT_EQ(log, std::vector<std::string>{"F8"});
    EXPECT_FALSE(console().key_events().is_pending(8));
    press_now(function_key(8));
    EXPECT_EQ(console().poll_key(), std::string("\0\x42", 2));
}

TEST_F(KeyEventsRun, PollKeyReportsOrDropsKeysOfTheBuffer) {
    arm(1, [this] { log.push_back("F1"); });
    const struct {
        machine::KeyPress press;
        std::string text;
    } cases[] = {
        {extended_key(scan::page_down), ""},
        {extended_key(scan::page_up), ""},
        {extended_key(scan::ctrl_page_up), ""},
        {function_key(1), ""},                                   // armed
        {extended_key(scan::alt_1), ""},                         // stands in for F1
        {extended_key(scan::alt_1 + 2), std::string("\0=", 2)},  // F3
        {function_key(2), std::string("\0<", 2)},
        {extended_key(scan::shift_f1 + 1), std::string("\0U", 2)},
        {extended_key(scan::f11), std::string("\0\x85", 2)},
        {extended_key(0x1E), std::string("\0\x1E", 2)},  // Alt+A
        {home, std::string("\0G", 2)},
        {extended_key(scan::ctrl_page_down), std::string("\0v", 2)},
        {keypad_up, std::string("\0H", 2)},  // its event is off
        {block_left, std::string("\0K", 2)},
        {machine::character_key('a'), "a"},
        {enter, "\r"},
        {esc, "\x1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.press.character) << "/" << int(c.press.scan));
        press_now(c.press);
        EXPECT_EQ(console().poll_key(), c.text);
        EXPECT_EQ(console().type_ahead_size(), 0u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"F1", "F1"}));
}

// Alt+1..Alt+0 stand in for F1..F10 wherever keys are read; Esc then a digit
// within a second only at the idle main menu.
TEST_F(KeyEventsRun, AltDigitAndEscDigitActAsFunctionKeys) {
    for (int key = 1; key <= 10; ++key) {
        arm(key, [this, key] { log.push_back("F" + std::to_string(key)); });
    }
    press_now(extended_key(scan::alt_1));
    press_now(extended_key(scan::alt_0));
    run.keyboard.press(machine::character_key('x'));
    EXPECT_EQ(console().wait_for_key(), "x");
    testing::press_keys(run.keyboard, {extended_key(scan::alt_1 + 4), enter});
    EXPECT_EQ(console().read_line(""), "");
    console().checkpoint();
    EXPECT_EQ(log, (std::vector<std::string>{"F1", "F10", "F5"}));
    run.keyboard.press(esc);
    run.keyboard.press(machine::character_key('3'));
    EXPECT_THROW(console().idle(), machine::ScriptEnd);
    EXPECT_EQ(log, (std::vector<std::string>{"F1", "F10", "F5", "F3"}));
}

// Wherever the program itself reads a key, Esc is that key at once: no look
// at what follows it.
TEST_F(KeyEventsRun, EscOutsideTheIdleMenuIsReadAtOnce) {
    arm(2, [this] { log.push_back("F2"); });
    run.keyboard.press(esc);
    run.keyboard.press(machine::character_key('2'));
    EXPECT_EQ(console().wait_for_key(), "\x1B");
    EXPECT_EQ(run.keyboard.waiting(), 1u);  // the 2 was not looked at
    EXPECT_EQ(console().wait_for_key(), "2");
    // Pressed while a function is busy, too.
    press_now(esc);
    press_now(machine::character_key('2'));
    console().checkpoint();
    EXPECT_EQ(console().poll_key(), "\x1B");
    EXPECT_EQ(console().poll_key(), "2");
    EXPECT_TRUE(log.empty());
}

TEST_F(KeyEventsRun, EscThenADigitTooLateOrInALineEntryStaysEscAndTheDigit) {
    arm(1, [this] { log.push_back("F1"); });
    run.keyboard.press(esc);
    run.keyboard.press_late(machine::character_key('1'));
    EXPECT_EQ(console().wait_for_key(), "\x1B");
    EXPECT_EQ(console().wait_for_key(), "1");
    // In a line entry Esc erases the entry and the digit is typed.
    testing::press_keys(run.keyboard, {"ab", esc, "1", enter});
    EXPECT_EQ(console().read_line(""), "1");
    // Esc then a key that is not a digit: both keep their order.
    run.keyboard.press(esc);
    run.keyboard.press(machine::character_key('y'));
    EXPECT_EQ(console().wait_for_key(), "\x1B");
    EXPECT_EQ(console().wait_for_key(), "y");
    EXPECT_TRUE(log.empty());
}

// The keypad's 8, 4, 6 and 2 with Num Lock type their digits in a line entry,
// and raise the arrow events at every other wait when they are armed.
TEST_F(KeyEventsRun, KeypadDigitsTypeInALineEntryAndRaiseArrowEventsElsewhere) {
    const machine::KeyPress keypad_2{'2', scan::down, true};
    const machine::KeyPress keypad_8{'8', scan::up, true};
    const machine::KeyPress keypad_0{'0', scan::insert, true};
    testing::press_keys(run.keyboard, {"a", keypad_2, enter});
    EXPECT_EQ(console().read_line(""), "a2");
    arm(11, [this] { log.push_back("up"); });
    arm(14, [this] { log.push_back("down"); });
    testing::press_keys(run.keyboard, {"FILES=", keypad_2, keypad_0, keypad_8, enter});
    EXPECT_EQ(console().read_line(""), "FILES=208");
    console().checkpoint();
    EXPECT_TRUE(log.empty());
    run.keyboard.press(keypad_2);
    run.keyboard.press(keypad_8);
    run.keyboard.press(machine::character_key('x'));
    EXPECT_EQ(console().wait_for_key(), "x");
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

// While the line editor waits, an arrow the terminal does not tell apart edits;
// elsewhere it raises its event.
TEST_F(KeyEventsRun, AmbiguousArrowsEditInALineEntryAndRaiseEventsElsewhere) {
    for (int key = 11; key <= 14; ++key) arm(key, [this] { log.push_back("arrow"); });
    const machine::KeyPress left = machine::ambiguous_arrow_key(scan::left);
    const machine::KeyPress up = machine::ambiguous_arrow_key(scan::up);
    testing::press_keys(run.keyboard, {"abc", left, left, "X", up, enter});
    EXPECT_EQ(console().read_line(""), "aXc");
    EXPECT_EQ(run.display.bells(), 1);  // Up in a line entry
    console().checkpoint();
    EXPECT_TRUE(log.empty());
    press_now(left);
    console().checkpoint();
    EXPECT_EQ(log, std::vector<std::string>{"arrow"});
}

// The buffer holds fifteen keys; what does not fit waits, in order, and an
// event press behind the waiting keys still raises its event at once.
TEST_F(KeyEventsRun, KeysBeyondTheTypeAheadBufferWaitInOrder) {
    arm(5, [this] { log.push_back("F5"); });
    for (int i = 0; i < 17; ++i)
        press_now(machine::character_key(static_cast<std::uint8_t>('a' + i)));
    press_now(function_key(5));
    console().checkpoint();
    EXPECT_EQ(log, std::vector<std::string>{"F5"});
    EXPECT_EQ(console().type_ahead_size(), 15u);
    EXPECT_EQ(run.display.bells(), 0);
    std::string keys;
    while (console().type_ahead_size() > 0) keys += console().poll_key();
    EXPECT_EQ(keys, "abcdefghijklmnopq");
}

// Only a flood past what any paste needs is cut, with one bell for the lot;
// what came first is kept.
TEST_F(KeyEventsRun, PressesPastTheWaitingLimitAreDroppedWithOneBell) {
    constexpr int flood = 70'000;
    for (int i = 0; i < flood; ++i)
        press_now(machine::character_key(static_cast<std::uint8_t>('a' + i % 26)));
    console().checkpoint();
    EXPECT_EQ(run.display.bells(), 1);
    int kept = 0;
    bool in_order = true;
    while (console().type_ahead_size() > 0) {
        in_order = in_order && console().poll_key() == std::string(1, char('a' + kept % 26));
        ++kept;
    }
    EXPECT_TRUE(in_order);
    EXPECT_GE(kept, 65'536);
    EXPECT_LT(kept, flood);
}

// Presses that came together and were held for their turn run before the wait
// blocks for a new one.
TEST_F(KeyEventsRun, WaitsRunHeldPressesBeforeTheyBlock) {
    int runs = 0;
    arm(14, [&] { ++runs; });
    press_now(keypad_down);
    press_now(keypad_down);
    EXPECT_THROW(console().idle(), machine::ScriptEnd);
    EXPECT_EQ(runs, 2);
    press_now(keypad_down);
    press_now(keypad_down);
    EXPECT_THROW(console().wait_for_key(), machine::ScriptEnd);
    EXPECT_EQ(runs, 4);
}

// A handler that runs nested in a function leaves the function's colours and
// cursor as it found them; what it drew stays.
TEST_F(KeyEventsRun, ANestedHandlerLeavesTheColoursAndTheCursorAsItFoundThem) {
    arm(14, [this] {
        console().set_colours(1, 1);
        console().place_cursor(12, 5);
        console().print_text("entry", true);
    });
    console().set_colours(14, 1);
    console().place_cursor(5, 80);
    console().print_text("a", false);  // the cursor is in the pending column now
    press_now(keypad_down);
    console().print_text("b", false);
    EXPECT_EQ(run.text(12, 5, 5), "entry");
    EXPECT_EQ(run.text(5, 80, 1), "a");
    EXPECT_EQ(run.text(6, 1, 1), "b");
    EXPECT_EQ(run.cell(6, 1).attribute, machine::make_attribute(14, 1, false));
    EXPECT_EQ(console().cursor_row(), 6);
    EXPECT_EQ(console().cursor_column(), 2);
}

TEST_F(KeyEventsRun, ALineTypedAtOnceIntoAnEntryArrivesWhole) {
    // A paste: the whole line arrives while the editor waits for its first key.
    const std::string line = "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF";
    run.keyboard.press(machine::character_key(static_cast<std::uint8_t>(line[0])));
    for (char c : line.substr(1)) press_now(machine::character_key(static_cast<std::uint8_t>(c)));
    press_now(machine::character_key('\r'));
    EXPECT_EQ(console().read_line("> "), line);
    EXPECT_EQ(run.display.bells(), 0);
}

TEST_F(KeyEventsRun, WaitForKeyKeepsWaitingOverDroppedKeys) {
    run.keyboard.press(extended_key(scan::page_down));
    run.keyboard.press(machine::character_key('x'));
    EXPECT_EQ(console().wait_for_key(), "x");
}

}  // namespace
}  // namespace tarno
