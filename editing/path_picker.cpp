#include "editing/path_picker.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/dos_colours.h"
#include "console/formats.h"
#include "console/scratch_files.h"
#include "editing/path_scan.h"

namespace tarno::editing {

using namespace console::colour;

namespace {

constexpr std::string_view enter_key = "\r";
constexpr std::string_view esc_key = "\x1b";
constexpr int path_row = 12;
// The widest path shown whole, and the wipe of the previous one.
constexpr std::size_t path_field_width = 78;
constexpr std::string_view cut_mark = "...";

// Prints the parts in turn, the key names in light red and the rest in
// yellow, then ends the line.
void print_key_legend(console::Console& console, std::initializer_list<std::string_view> parts) {
    bool key_name = false;
    for (const std::string_view part : parts) {
        console.set_colours(key_name ? light_red : yellow, blue);
        console.print_text(part, false);
        key_name = !key_name;
    }
    console.print_text("", true);
}

// Shows a path centred on its row over the previous one. A path too long for
// the row shows its end, where the directory's own name stands, after "...":
// printed whole it would run over the rows below and scroll the screen.
void show_path(console::Console& console, std::string_view path) {
    console.place_cursor(path_row, 1);
    console.print_text(std::string(path_field_width, ' '), false);
    std::string shown(path);
    if (shown.size() > path_field_width)
        shown = std::string(cut_mark) +
                std::string(path.substr(path.size() - (path_field_width - cut_mark.size())));
    console.place_cursor(path_row, console::centred_column(shown));
    console.print_text(shown, false);
}

void offer_paths(console::Console& console) {
    console.set_colours(white, blue);
    console.clear_screen();
    console.place_cursor(8, 20);
    print_key_legend(console, {"[", "enter", "] to select a path [", "space", "] to skip"});
    console.place_cursor(10, 35);
    print_key_legend(console, {"[", "esc", "] to exit"});
    console.set_colours(bright_white, blue);
    console.open_file(path_catalogue_file, 1, console::FileMode::read);
    console.open_file(path_list_file, 2, console::FileMode::write);
    while (!console.at_end_of_file(1)) {
        const std::string path = console.read_item(1);
        show_path(console, path);
        const std::string key = console.wait_for_key();
        if (key == esc_key) break;
        if (key == enter_key) console.write_text(2, path, false);
        console.write_text(2, ";", false);
    }
    console.close_file({1, 2});
}

}  // namespace

void pick_paths(console::Console& console) {
    console::with_scratch_files(console, {path_list_file}, [&] { offer_paths(console); });
}

}  // namespace tarno::editing
