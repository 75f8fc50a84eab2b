#pragma once
// A headless run over a machine that a test fills in first: extra drives with
// fixed free-space answers, an expanded memory manager, BIOS figures.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "console/dos_colours.h"
#include "machine/profile/profile.h"
#include "support/headless_run.h"

namespace tarno::testing {

// The text of a row with each piece starting at its column (1-based).
inline std::string row_of(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string row;
    for (const auto& [column, text] : pieces) {
        row.resize(static_cast<std::size_t>(column - 1), ' ');
        row += text;
    }
    return row;
}

class ReportMachine {
public:
    ReportMachine() : profile(machine::default_profile(folder.path())) {}

    void add_drive(char letter, machine::FreeSpace space) {
        const std::filesystem::path drive_folder = folder.path() / std::string(1, letter);
        std::filesystem::create_directories(drive_folder);
        profile.drives.push_back(machine::DriveProfile{letter, drive_folder, space});
    }
    // Gives drive C: fixed answers instead of the host's.
    void fix_c_drive(machine::FreeSpace space) { profile.drives.front().free_space = space; }

    // Builds the machine, in the report's colours with the cursor at row 1.
    HeadlessRun& start() {
        run = std::make_unique<HeadlessRun>(profile);
        run->console->set_colours(console::colour::light_cyan, console::colour::blue);
        return *run;
    }
    console::Console& console() { return *run->console; }

    // A row's characters without the blanks at its end.
    std::string line(int row) const {
        std::string text = run->row_text(row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    int foreground(int row, int column) const {
        return machine::foreground_of(run->cell(row, column).attribute);
    }

    TempFolder folder;
    machine::Profile profile;
    std::unique_ptr<HeadlessRun> run;
};

}  // namespace tarno::testing
