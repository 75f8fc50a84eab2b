#include "editing/new_autoexec_set.h"

#include "console/scratch_files.h"
#include "editing/path_picker.h"
#include "editing/set_line_entry.h"
#include "editing/slot_entry.h"

namespace tarno::editing {

namespace {

constexpr int path_list_number = 1;
constexpr int label_file_number = 2;
constexpr int entry_file_number = 1;

// The path list as one item; the empty list (Esc on the first path, or an
// empty catalogue) leaves tempbat empty.
std::string read_path_list(console::Console& console) {
    if (console.at_end_of_file(path_list_number)) return {};
    return console.read_item(path_list_number);
}

void write_autoexec_set(console::Console& console, int slot) {
    const auto [files, slot_name] = name_new_set(console, slot);

    // The path list is read first: one that cannot be read leaves the old set
    // as it was. Then any old content goes; label and PATH line are on disk
    // before the first line is typed.
    console.open_file(path_list_file, path_list_number, console::FileMode::read);
    const std::string path_list = read_path_list(console);
    console.open_file(files.autoexec, label_file_number, console::FileMode::write);
    console.write_text(label_file_number, autoexec_label_line(slot_name), true);
    console.write_text(label_file_number, path_line(path_list), true);
    console.close_all_files();
    console.run_command("del " + std::string(path_list_file));

    console.open_file(files.autoexec, entry_file_number, console::FileMode::append);
    enter_set_lines(console, "enter your autoexec.bat commands", entry_file_number);
    console.close_file({entry_file_number});
}

}  // namespace

void new_autoexec_set(console::Console& console, int slot) {
    console::with_scratch_files(console, {path_list_file},
                                [&] { write_autoexec_set(console, slot); });
}

std::string autoexec_label_line(std::string_view slot_name) {
    return ":      " + std::string(slot_name);
}

std::string path_line(std::string_view path_list) {
    return "PATH = " + std::string(path_list);
}

}  // namespace tarno::editing
