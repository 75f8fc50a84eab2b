#include "shell/menu_file.h"

#include <string>

namespace tarno::shell {

void read_menu_file(console::Console& console, ProgramState& state) {
    // Nothing shows a 21st item, so the reading stops at the twentieth: a long
    // menu file costs no more than one of twenty names. (The rewrite in the
    // slot dialog still copies every item.)
    console.open_file(menu_file_name, 1, console::FileMode::read);
    for (int item = 1; item <= slot_count && !console.at_end_of_file(1); ++item)
        state.slot_names[static_cast<std::size_t>(item)] = console.read_item(1);
    console.close_file({1});
    state.entry_count = slot_count;
}

namespace {

// A rewrite writes its draft in whole lines, one item each, every item of the
// menu file: one cut off has fewer.
bool draft_complete(console::Console& console) {
    console.open_file(menu_file_name, 1, console::FileMode::read);
    console.open_file(menu_draft_name, 2, console::FileMode::read);
    while (!console.at_end_of_file(1) && !console.at_end_of_file(2)) {
        console.read_item(1);
        console.read_item(2);
    }
    const bool complete = console.at_end_of_file(1) && console.at_end_of_file(2);
    console.close_file({1, 2});
    return complete;
}

}  // namespace

void take_over_menu_draft(console::Console& console) {
    if (!console.file_exists(menu_draft_name)) return;
    const std::string draft(menu_draft_name);
    const std::string menu(menu_file_name);
    if (console.file_exists(menu_file_name) && !draft_complete(console)) {
        console.run_command("del " + draft + " >nul:");
        return;
    }
    // Neither a signal nor a key may come between the two.
    const auto held = console.hold_interruptions();
    console.run_command("del " + menu + " >nul:");
    console.run_command("ren " + draft + " " + menu + " >nul:");
}

}  // namespace tarno::shell
