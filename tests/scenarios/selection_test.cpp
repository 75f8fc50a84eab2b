// The selection at the idle main menu: the arrow table, the highlight, and the
// function keys unwinding to the dispatch loop.

#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "app/function_table.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "shell/dispatch.h"
#include "shell/main_menu.h"
#include "support/headless_run.h"

namespace tarno {
namespace {

using machine::extended_key;
using machine::make_attribute;
namespace scan = machine::scan;

// Drives the menu with keys queued beforehand and examines it once the script runs out, which
// surfaces as ScriptEnd. The smaller tests build the menu directly and then check state and screen
// cells; the last two go through the dispatch loop, where function keys call entries of a function
// table. The flag on these four arrows matters: the same scan code without it does not move the
// selection.
constexpr machine::KeyPress up = extended_key(scan::up, true);
constexpr machine::KeyPress down = extended_key(scan::down, true);
constexpr machine::KeyPress left = extended_key(scan::left, true);
constexpr machine::KeyPress right = extended_key(scan::right, true);

std::string twenty_names() {
    std::string file;
    for (int n = 1; n <= 20; ++n) file += "Slot " + std::to_string(n) + "\r\n";
    return file;
}

class SelectionTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    SelectionTest() { run.c_drive.write("bootmenu.cfg", twenty_names()); }

    // Building the menu also runs its idle loop, so the call ends by exception after the queued
    // keys are used up. Queue the keys first.
    void build_and_idle(const shell::FunctionTable& functions = app::menu_functions()) {
        EXPECT_THROW(shell::build_main_menu(*run.console, state, functions), machine::ScriptEnd);
    }
    // The colour of slot n's number.
    std::uint8_t entry_attribute(int n) const {
        // Both columns occupy rows 10 to 19: slot 10 is at row 19, column 7, and slot 11 at row
        // 10, column 47.
        return n <= 10 ? run.cell(n + 9, 7).attribute : run.cell(n - 1, 47).attribute;
    }
    // Looks at all twenty numbers, so a highlight left behind on an earlier slot fails as well.
    void expect_only_highlighted(int selected) const {
        for (int n = 1; n <= 20; ++n) {
            EXPECT_EQ(entry_attribute(n),
                      n == selected ? make_attribute(15, 1, true) : make_attribute(11, 1, false))
                << "slot " << n;
        }
    }
};

TEST_F(SelectionTest, ArrowTableFromTheEdgesOfBothColumns) {
    struct Case {
        int from;
        machine::KeyPress key;
        int to;
    };
    // Up and down run through 1 to 20 and wrap at the ends. Right adds 10 from the left column and
    // left takes 10 off from the right one; towards an outer edge the selection stays, as with 15
    // and right.
    const Case cases[] = {
        {1, up, 20},     {1, down, 2},    {1, right, 11}, {1, left, 1},    {10, up, 9},
        {10, down, 11},  {10, right, 20}, {10, left, 10}, {11, up, 10},    {11, down, 12},
        {11, right, 11}, {11, left, 1},   {15, up, 14},   {15, down, 16},  {15, right, 15},
        {15, left, 5},   {20, up, 19},    {20, down, 1},  {20, right, 20}, {20, left, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " scan " + std::to_string(c.key.scan));
        // Counts from slot 1, so it relies on each build starting there although state is shared
        // by the cases: from 11 means ten presses.
        for (int i = 1; i < c.from; ++i) run.keyboard.press(down);
        run.keyboard.press(c.key);
        build_and_idle();
        EXPECT_EQ(state.current_selection, c.to);
        EXPECT_EQ(state.previous_selection, c.to);
        expect_only_highlighted(c.to);
        // The background colour is in bits 4 to 6: 0x1B >> 4 & 7 gives 1. Column 25 is checked for
        // slots of either column.
        EXPECT_EQ(run.cell(c.to <= 10 ? c.to + 9 : c.to - 1, 25).attribute >> 4 & 7, 1);
    }
}

TEST_F(SelectionTest, TheHandlerLeavesBlueOnBlueBelowTheHighlight) {
    run.keyboard.press(down);
    build_and_idle();
    // Slot 2 is drawn on row 11, so the cursor rests one row below it.
    EXPECT_EQ(run.console->cursor_row(), 12);
    EXPECT_EQ(run.console->cursor_column(), 1);
    run.console->print_text("x", false);
    EXPECT_EQ(run.cell(12, 1).attribute, make_attribute(1, 1, false));
}

TEST_F(SelectionTest, OtherKeysWaitInTheTypeAheadBuffer) {
    run.keyboard.press(extended_key(scan::down));  // the separate cursor block
    run.keyboard.press(machine::enter_key);
    run.keyboard.press(machine::character_key('a'));
    run.keyboard.press(machine::escape_key);
    build_and_idle();
    EXPECT_EQ(state.current_selection, 1);
    expect_only_highlighted(1);
    EXPECT_EQ(run.console->type_ahead_size(), 4u);
    // The key pressed first comes out first, as a zero byte and its scan code. The list
    // constructor keeps that zero, where a plain literal would end at it.
    EXPECT_EQ(run.console->poll_key(), std::string({'\0', static_cast<char>(scan::down)}));
}

void print_a_line(console::Console& console, shell::ProgramState&) {
    console.print_text("working", true);
}

// Every function key press unwinds to the dispatch loop and every arrow
// returns: 100,000 of them leave memory and stack where they were.
TEST_F(SelectionTest, ManyFunctionAndArrowKeysKeepMemoryFlat) {
    shell::FunctionTable functions{};
    functions[2] = print_a_line;
    console::Console& console = *run.console;
    auto press_pairs = [&](int pairs) {
        for (int i = 0; i < pairs; ++i) {
            run.keyboard.press(i % 2 ? up : right);
            run.keyboard.press(machine::function_key(2));
        }
        EXPECT_THROW(shell::run_dispatch_loop(
                         console, state, [] {}, functions),
                     machine::ScriptEnd);
    };
    press_pairs(1000);  // warm up the allocator
    // Counts bytes in use, not what the allocator keeps after a free.
    const std::size_t before = mallinfo2().uordblks;
    press_pairs(50000);
    const std::size_t after = mallinfo2().uordblks;
    // The allowance is about 1.3 bytes for each of the 50,000 pairs, so losing one small block per
    // pair exceeds it.
    EXPECT_LT(after, before + 64 * 1024);
    // Keys left over would mean the loop had stopped early and the memory figure proved little.
    EXPECT_EQ(run.keyboard.waiting(), 0u);
}

// F1 pressed while a function holds files 1 to 3 open: they are closed with
// what was written, and the exit opens file 1 for c:\config.sys without
// "File already open".
void hold_three_files(console::Console& console, shell::ProgramState&) {
    for (int n = 1; n <= 3; ++n) {
        console.open_file("held" + std::to_string(n), n, console::FileMode::write);
        console.write_text(n, "kept", true);
    }
    // The files are still open here, so closing them is left to whatever handles the interrupted
    // function.
    console.wait_for_key();
}

TEST_F(SelectionTest, ExitDuringAFunctionWithOpenFiles) {
    run.c_drive.write("CONFIG.SYS", "*      Work\r\n");
    // A copy of the real table, so F1 keeps its own exit while F2 is replaced.
    shell::FunctionTable functions = app::menu_functions();
    functions[2] = hold_three_files;
    run.keyboard.press(machine::function_key(2));
    run.keyboard.press(machine::function_key(1));
    EXPECT_THROW(shell::run_dispatch_loop(
                     *run.console, state, [] {}, functions),
                 console::ProgramEnd);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(run.c_drive.read("held" + std::to_string(n)), "kept\r\n");
    EXPECT_EQ(run.text(14, 30, 12), "*      Work ");
}

}  // namespace
}  // namespace tarno
