#include "shell/menu_file.h"

namespace tarno::shell {

void read_menu_file(console::Console& console, ProgramState& state) {
    // Nothing shows a 21st item, so the reading stops at the twentieth: a long
    // menu file costs no more than one of twenty names. (The rewrite in the
    // slot dialog still copies every item.)
    console.open_file(menu_file_name, 1, console::FileMode::read);
    for (int item = 1; item <= slot_count && !console.at_end_of_file(1); ++item)
        state.slot_names[item] = console.read_item(1);
    console.close_file({1});
    state.entry_count = slot_count;
}

void take_over_menu_draft(console::Console& console) {
    console.run_command("ren " + std::string(menu_draft_name) + " " + std::string(menu_file_name) +
                        " >nul:");
}

}  // namespace tarno::shell
