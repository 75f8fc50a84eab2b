#include "editing/menu_file_rewrite.h"

#include <optional>
#include <string>

#include "shell/menu_file.h"

namespace tarno::editing {

namespace {

constexpr int menu_file_number = 1;
constexpr int draft_file_number = 2;

}  // namespace

void write_menu_draft(console::Console& console, int slot, std::string_view new_name) {
    console.open_file(shell::menu_file_name, menu_file_number, console::FileMode::read);
    console.open_file(shell::menu_draft_name, draft_file_number, console::FileMode::write);
    // The first item is read even at the end, which the read reports.
    std::optional<std::string> name = console.read_item(menu_file_number);
    for (int item = 1; name; ++item) {
        // Each item is written so that the next read finds it whole, in its slot.
        console.write_item(draft_file_number, item == slot ? new_name : *name);
        name = console.read_next_item(menu_file_number);
    }
}

void finish_menu_rewrite(console::Console& console) {
    console.close_file({menu_file_number, draft_file_number});
    replace_menu_file(console);
}

void replace_menu_file(console::Console& console) {
    // Neither a signal nor a function key may cut in between the two: the
    // draft would stand alone.
    const auto held = console.hold_interruptions();
    console.run_command("del " + std::string(shell::menu_file_name));
    console.run_command("ren " + std::string(shell::menu_draft_name) + " " +
                        std::string(shell::menu_file_name));
}

}  // namespace tarno::editing
