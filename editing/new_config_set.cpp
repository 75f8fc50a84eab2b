#include "editing/new_config_set.h"

#include "console/dos_colours.h"
#include "editing/set_line_entry.h"
#include "editing/slot_entry.h"

namespace tarno::editing {

using namespace console::colour;

std::string config_label_line(std::string_view slot_name) {
    return "*      " + std::string(slot_name);
}

void new_config_set(console::Console& console, int slot) {
    console.set_colours(white, blue);
    console.clear_screen();
    const SetFileNames files = edit_slot_entry(console, slot, SlotEntryMode::name_only);
    console.clear_screen();
    const std::string slot_name = take_templine_name(console);

    // Any old content goes; the label line is on disk before the first line
    // is typed.
    console.open_file(files.config, 2, console::FileMode::write);
    console.write_text(2, config_label_line(slot_name), true);
    console.close_all_files();

    console.open_file(files.config, 1, console::FileMode::append);
    enter_set_lines(console, "enter your config.sys parameters", 1);
    console.close_file({1});
}

}  // namespace tarno::editing
