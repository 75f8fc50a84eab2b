/*
 * Turns the TREE listing of each hard drive into lines of the path catalogue. scan_paths runs the
 * dialog and passes the drive count to write_path_catalogue, which calls scan_drive once per drive
 * in ascending order. The passes share one listing file that each TREE run overwrites, so a
 * listing is read to its end and closed before the next drive's turn.
 */
#include "editing/path_scan.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/dos_colours.h"
#include "console/scratch_files.h"

namespace tarno::editing {

using namespace console::colour;

namespace {

constexpr std::array<char, highest_drive_number> drive_letters = {'c', 'd', 'e', 'f',
                                                                  'g', 'h', 'i', 'j'};
constexpr const char* listing_file = "tree.000";
constexpr std::string_view directory_mark = "Path:";
// "Path:" and the one blank after it.
constexpr std::size_t directory_path_start = 6;

// Adds one drive's root line and directory lines to the catalogue: the first
// drive's pass creates it afresh, the others append.
void scan_drive(console::Console& console, int drive_number) {
    const std::string drive = std::string(1, drive_letter(drive_number)) + ":";
    console.run_command(tree_command(drive_number));
    console.open_file(listing_file, 1, console::FileMode::read);
    console.open_file(path_catalogue_file, 2,
                      drive_number == 1 ? console::FileMode::write : console::FileMode::append);
    // Written ahead of the listing's lines, so a drive without directory lines still has its root
    // in the catalogue.
    console.write_text(2, drive + "\\", true);
    while (!console.at_end_of_file(1)) {
        const std::string item = console.read_item(1);
        if (!item.starts_with(directory_mark)) continue;
        // On drive 2, "Path: \DOS" gives "\DOS" and the catalogue line "d:\DOS". The size test
        // matters for a bare "Path:": it has 5 characters, and substr(6) on it would throw.
        const std::string path =
            item.size() > directory_path_start ? item.substr(directory_path_start) : "";
        console.write_text(2, drive + path, true);
    }
    console.close_file({1, 2});
}

}  // namespace

char drive_letter(int drive_number) {
    // Drive 1 is index 0; at() throws for a number outside 1..8, 0 included, since -1 becomes a
    // huge index.
    return drive_letters.at(static_cast<std::size_t>(drive_number - 1));
}

std::string tree_command(int drive_number) {
    return "tree " + std::string(1, drive_letter(drive_number)) + ":>" + listing_file;
}

void scan_paths(console::Console& console) {
    console.set_colours(bright_white, blue);
    console.clear_screen();
    console.place_cursor(4, 16);
    console.set_colours(yellow, blue);
    console.print_text("MS-DOS' TREE.COM utility must be in your execution", true);
    console.place_cursor(6, 12);
    console.print_text("path for this portion to function.  Press [enter] to exit.", true);
    console.set_colours(bright_white, blue);
    console.place_cursor(12, 20);
    const int drive_count = console.read_number("How many logical hard drives do you have ");
    // Leaving here keeps an existing catalogue, which the first drive's pass would overwrite.
    if (drive_count == 0) return;
    console.place_cursor(14, 35);
    console.print_text("wait a sec . . .", false);
    write_path_catalogue(console, drive_count);
}

void write_path_catalogue(console::Console& console, int drive_count) {
    console::with_scratch_files(console, {listing_file}, [&] {
        for (int drive_number = 1; drive_number <= std::min(drive_count, highest_drive_number);
             ++drive_number)
            scan_drive(console, drive_number);
        console.run_command(std::string("del ") + listing_file);
    });
}

}  // namespace tarno::editing
