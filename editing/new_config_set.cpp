#include "editing/new_config_set.h"

#include "console/dos_colours.h"
#include "editing/set_line_entry.h"
#include "editing/slot_entry.h"

namespace tarno::editing {

using namespace console::colour;

namespace {

constexpr int label_file_number = 2;
constexpr int entry_file_number = 1;

}  // namespace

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
    console.open_file(files.config, label_file_number, console::FileMode::write);
    console.write_text(label_file_number, config_label_line(slot_name), true);
    console.close_all_files();

    console.open_file(files.config, entry_file_number, console::FileMode::append);
    enter_set_lines(console, "enter your config.sys parameters", entry_file_number);
    console.close_file({entry_file_number});
}

}  // namespace tarno::editing
