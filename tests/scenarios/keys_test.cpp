// Keys over the whole program: arrows in a line entry while the menu's events
// are armed, the keypad's digits, the stand-ins for F1, and how a run ends.

#include <gtest/gtest.h>

#include <string>

#include "app/function_table.h"
#include "app/run_session.h"
#include "console/run_end.h"
#include "machine/run_end.h"
#include "shell/dispatch.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using machine::ambiguous_arrow_key;
using machine::character_key;
namespace scan = machine::scan;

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
    const machine::KeyPress keypad_2{'2', scan::down, true};
    run.keyboard.press(keypad_2);
    run_menu(app::menu_functions());
    EXPECT_EQ(state.current_selection, 2);

    testing::HeadlessRun entry;
    entry.keyboard.press(keypad_2);
    entry.keyboard.press(machine::enter_key);
    EXPECT_EQ(entry.console->read_line(""), "2");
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
