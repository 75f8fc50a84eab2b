// Keys over the whole program: arrows in a line entry while the menu's events
// are armed, the keypad's digits, presses that come together, the stand-ins
// for F1, Esc where the program reads it, and how a run ends.

#include <gtest/gtest.h>

#include <string>

#include "app/function_table.h"
#include "app/run_session.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "shell/dispatch.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using machine::ambiguous_arrow_key;
using machine::character_key;
namespace scan = machine::scan;

constexpr machine::KeyPress keypad_2{'2', scan::down, true};
constexpr machine::KeyPress keypad_down = machine::extended_key(scan::down, true);

std::string menu_file() {
    std::string file;
    for (int n = 1; n <= 20; ++n) file += "Slot " + std::to_string(n) + "\r\n";
    return file;
}

class KeysScenario : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    KeysScenario() {
        run.c_drive.write("bootmenu.cfg", menu_file());
        run.c_drive.write("CONFIG.SYS", "*      Slot 1\r\n");
    }
    void run_menu(const shell::FunctionTable& functions) {
        EXPECT_THROW(shell::run_dispatch_loop(
                         *run.console, state, [] {}, functions),
                     machine::ScriptEnd);
    }
    void type(const std::string& text) {
        for (char c : text) run.keyboard.press(character_key(static_cast<std::uint8_t>(c)));
    }
};

// What the F2 stand-in of these tests saw: its entry, and the screen's rows
// 10 and 11 (where slots 1 and 2 stand) right after it.
struct Dialog {
    std::string entry;
    std::string rows;
    int selection = 0;
};
Dialog dialog;
testing::HeadlessRun* dialog_run = nullptr;

void name_dialog(console::Console& console, shell::ProgramState& state) {
    console.clear_screen();
    dialog.entry = console.read_line("Name: ");
    dialog.rows = dialog_run->row_text(10) + dialog_run->row_text(11);
    dialog.selection = state.current_selection;
}

shell::FunctionTable with_dialog() {
    shell::FunctionTable functions = app::menu_functions();
    functions[2] = name_dialog;
    return functions;
}

TEST_F(KeysScenario, ArrowsEditALineEntryAndDrawNoMenuEntryOverIt) {
    dialog = {};
    dialog_run = &run;
    run.keyboard.press(machine::function_key(2));
    type("abc");
    for (std::uint8_t arrow : {scan::left, scan::left, scan::down, scan::ctrl_left})
        run.keyboard.press(ambiguous_arrow_key(arrow));
    type("X");
    run.keyboard.press(machine::enter_key);
    run_menu(with_dialog());
    EXPECT_EQ(dialog.entry, "Xbc");
    EXPECT_EQ(dialog.rows, std::string(160, ' '));
    EXPECT_EQ(dialog.selection, 1);
    EXPECT_EQ(run.display.bells(), 1);  // Down in a line entry
}

// The keypad's 2 with Num Lock (ESC O r in application keypad mode) at the
// menu is its Down arrow; in a line entry with the events off it types 2.
TEST_F(KeysScenario, KeypadTwoMovesTheSelectionAndTypesTwoWhenUnarmed) {
    run.keyboard.press(keypad_2);
    run_menu(app::menu_functions());
    EXPECT_EQ(state.current_selection, 2);

    testing::HeadlessRun entry;
    entry.keyboard.press(keypad_2);
    entry.keyboard.press(machine::enter_key);
    EXPECT_EQ(entry.console->read_line(""), "2");
}

// Typed into a set line while the arrows are armed, the keypad's digits are
// digits.
TEST_F(KeysScenario, KeypadDigitsTypedIntoAnF8LineReachTheSetFile) {
    run.keyboard.press(machine::function_key(8));
    type("n\r");
    type("FILES=");
    run.keyboard.press(keypad_2);
    run.keyboard.press(machine::KeyPress{'0', scan::insert, true});
    type("\r\r");
    run_menu(app::menu_functions());
    EXPECT_EQ(run.c_drive.read("syscfg.001"), "*      Slot 1\r\nFILES=20\r\n");
    EXPECT_EQ(state.current_selection, 1);
}

// Downs that reach the program in one read all move the selection, the last
// one too, before the idle menu waits again.
TEST_F(KeysScenario, DownsThatComeTogetherAllMoveTheSelection) {
    const struct {
        int downs;
        int selection;
    } cases[] = {{2, 3}, {10'000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downs);
        testing::HeadlessRun storm;
        storm.c_drive.write("bootmenu.cfg", menu_file());
        shell::ProgramState storm_state;
        storm.keyboard.press(keypad_down);  // the first wakes the idle menu
        for (int i = 1; i < c.downs; ++i) storm.keyboard.type_ahead(keypad_down);
        EXPECT_THROW(shell::run_dispatch_loop(
                         *storm.console, storm_state, [] {}, app::menu_functions()),
                     machine::ScriptEnd);
        EXPECT_EQ(storm_state.current_selection, c.selection);
        const int row = c.selection <= 10 ? c.selection + 9 : c.selection - 1;
        const int column = c.selection <= 10 ? 7 : 47;
        EXPECT_TRUE(machine::blinks(storm.cell(row, column).attribute));
        EXPECT_EQ(storm.keyboard.waiting(), 0u);
    }
}

// Five lines pasted at an F8 prompt: far more than the type-ahead buffer holds,
// and all of them reach the set file.
TEST_F(KeysScenario, LinesPastedIntoF8ReachTheSetFileWhole) {
    std::string pasted;
    for (int n = 1; n <= 5; ++n)
        pasted += "DEVICE=C:\\DRIVERS\\DRIVER" + std::to_string(n) +
                  ".SYS /OPTION:" + std::to_string(n * 11) + "\r";
    run.keyboard.press(machine::function_key(8));
    type("n\r");
    // The paste arrives at the first prompt in one piece.
    run.keyboard.press(character_key(static_cast<std::uint8_t>(pasted[0])));
    for (char c : pasted.substr(1))
        run.keyboard.type_ahead(character_key(static_cast<std::uint8_t>(c)));
    type("\r");
    run_menu(app::menu_functions());
    std::string expected = "*      Slot 1\r\n" + pasted;
    for (std::size_t at = expected.find('\r', 15); at != std::string::npos;
         at = expected.find('\r', at + 2))
        expected.insert(at + 1, "\n");
    EXPECT_EQ(run.c_drive.read("syscfg.001"), expected);
    EXPECT_EQ(run.display.bells(), 0);
}

// Whether the F2 stand-in of the picker test ran.
bool environment_shown = false;

// Esc in F7's picker leaves it at once, and a 2 typed right after it is a 2,
// not F2.
TEST_F(KeysScenario, EscInThePickerLeavesItAndADigitAfterItStaysADigit) {
    run.c_drive.write("paths.cfg", "c:\\\r\nc:\\DOS\r\n");
    shell::FunctionTable functions = app::menu_functions();
    environment_shown = false;
    functions[2] = [](console::Console&, shell::ProgramState&) { environment_shown = true; };
    run.keyboard.press(machine::function_key(7));
    run.keyboard.press(character_key(' '));
    run.keyboard.press(machine::escape_key);
    run.keyboard.press(character_key('2'));
    run_menu(functions);
    EXPECT_FALSE(environment_shown);
    // The picker's list ended with the Esc; the 2 answered the name question.
    EXPECT_EQ(run.text(14, 24, 33), "Do you want to change it?  y/[n]2");
}

TEST_F(KeysScenario, AltOneAndEscThenOneEndLikeF1) {
    for (const std::vector<machine::KeyPress>& keys :
         {std::vector<machine::KeyPress>{machine::extended_key(scan::alt_1)},
          {machine::escape_key, character_key('1')},
          {machine::function_key(1)}}) {
        testing::HeadlessRun session;
        session.c_drive.write("bootmenu.cfg", menu_file());
        session.c_drive.write("CONFIG.SYS", "*      Slot 1\r\n");
        session.keyboard.press(character_key(' '));  // the title screen
        for (machine::KeyPress key : keys) session.keyboard.press(key);
        const app::SessionEnd end = app::run_session(*session.console);
        EXPECT_EQ(end.ending, app::RunEnding::ended);
        EXPECT_EQ(session.text(10, 20, 39), "The current configuration level is for:");
    }
}

TEST_F(KeysScenario, AFunctionThatEndsAsAFailureTellsItsMessage) {
    shell::FunctionTable functions = app::menu_functions();
    functions[4] = [](console::Console& console, shell::ProgramState&) {
        console.print_text("ERROR: Invalid Drive Specification", true);
        console.end_program_with_failure("Invalid Drive Specification");
    };
    run.keyboard.press(machine::function_key(4));
    try {
        shell::run_dispatch_loop(
            *run.console, state, [] {}, functions);
        FAIL() << "the run did not end";
    } catch (const console::ProgramFailure& failure) {
        EXPECT_EQ(failure.message, "Invalid Drive Specification");
    }
}

}  // namespace
}  // namespace tarno
