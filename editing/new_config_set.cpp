#include "editing/new_config_set.h"

#include "editing/set_line_entry.h"
#include "editing/slot_entry.h"

namespace tarno::editing {

namespace {

constexpr int label_file_number = 2;
constexpr int entry_file_number = 1;

}  // namespace

std::string config_label_line(std::string_view slot_name) {
    return "*      " + std::string(slot_name);
}

void new_config_set(console::Console& console, int slot) {
    const auto [files, slot_name] = name_new_set(console, slot);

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
