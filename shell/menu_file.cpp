#include "shell/menu_file.h"

namespace tarno::shell {

void read_menu_file(console::Console& console, ProgramState& state) {
    int item = 1;
    console.open_file(menu_file_name, 1, console::FileMode::read);
    while (!console.at_end_of_file(1)) {
        std::string name = console.read_item(1);
        if (item <= slot_count) state.slot_names[item] = std::move(name);
        ++item;
    }
    console.close_file({1});
    state.entry_count = slot_count;
}

void take_over_menu_draft(console::Console& console) {
    console.run_command("ren " + std::string(menu_draft_name) + " " + std::string(menu_file_name) +
                        " >nul:");
}

}  // namespace tarno::shell
