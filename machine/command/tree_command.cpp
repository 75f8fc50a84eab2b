#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/command/dos_commands.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/drive_file_system.h"

namespace tarno::machine {

namespace {

constexpr std::size_t output_buffer_size = 32768;
constexpr std::string_view subdirectories_label = "Sub-directories:  ";
// The longest path DOS can name after the drive, "\DOS\UTIL" and the like.
// Directories deeper than that are out of DOS's reach and left out, which also
// bounds the levels the walk holds open.
constexpr std::size_t longest_dos_path = 64;

// Gathers the listing's lines and hands them on in large pieces: a listing
// can run to hundreds of thousands of lines.
class ListingOutput {
public:
    explicit ListingOutput(CommandOutput& output) : output_(output) {}
    ~ListingOutput() { flush(); }
    ListingOutput(const ListingOutput&) = delete;
    ListingOutput& operator=(const ListingOutput&) = delete;

    void line(std::string_view first, std::string_view second = {}) {
        pending_.append(first).append(second).append("\r\n");
        if (pending_.size() >= output_buffer_size) flush();
    }
    void flush() {
        if (!pending_.empty()) output_.write(std::exchange(pending_, {}));
    }

private:
    CommandOutput& output_;
    std::string pending_;
};

// The directories right inside a directory, in name order without regard to
// case. On a folder drive, symbolic links are never followed: one could lead
// out of the drive's folder or back up into a loop. A directory that cannot
// be read counts as one without directories.
std::vector<std::string> subdirectories(DirectoryWalk& directory) {
    std::vector<std::pair<std::string, std::string>> found;  // upper-case key, name
    try {
        for (DirectoryEntry& entry : directory.list()) {
            if (entry.is_directory)
                found.emplace_back(upper_dos_name(entry.name), std::move(entry.name));
        }
    } catch (const DosFailure&) {
        return {};
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& [key, name] : found) names.push_back(std::move(name));
    return names;
}

// One directory on the way down from the root, held open so that the walk
// goes on inside it, whatever is renamed on the host meanwhile: the
// directories inside it that are still to be listed.
struct Level {
    std::unique_ptr<DirectoryWalk> directory;
    std::string dos_path;  // "" for the root, else "\DOS\UTIL"
    std::vector<std::string> subdirectories;
    std::size_t next = 0;
};

void list_subdirectories(const std::vector<std::string>& names, ListingOutput& listing) {
    if (names.empty()) {
        listing.line(subdirectories_label, "None");
        return;
    }
    listing.line(subdirectories_label, names.front());
    const std::string indent(subdirectories_label.size(), ' ');
    for (std::size_t i = 1; i < names.size(); ++i) listing.line(indent, names[i]);
}

}  // namespace

void tree_command(const CommandLine& line, const CommandContext& context) {
    if (!context.dos.tree) {
        context.say("Bad command or file name");
        return;
    }
    if (!check_switches(line, {}, context) || !check_parameters(line, 0, 1, context)) return;
    char drive = context.drives.current_drive();
    if (!line.parameters.empty()) {
        const std::string& argument = line.parameters[0];
        // The listing is always of the whole drive: "d:" or "d:\".
        const bool names_a_drive = argument.size() >= 2 && argument[1] == ':' &&
                                   (argument.size() == 2 || argument.substr(2) == "\\");
        if (!names_a_drive) {
            context.say("Invalid path - " + argument);
            return;
        }
        if (!check_drive(argument, context)) return;
        drive = argument[0];
    }
    std::unique_ptr<DirectoryWalk> root =
        context.drives.open_directory(std::string(1, drive) + ":\\");

    ListingOutput listing(context.output);
    listing.line("DIRECTORY PATH LISTING");
    listing.line("");
    std::vector<Level> way_down;
    std::vector<std::string> top = subdirectories(*root);
    way_down.push_back(Level{std::move(root), "", std::move(top)});
    if (way_down.back().subdirectories.empty()) listing.line("No sub-directories exist");
    while (!way_down.empty()) {
        Level& level = way_down.back();
        if (level.next == level.subdirectories.size()) {
            way_down.pop_back();
            continue;
        }
        const std::string& name = level.subdirectories[level.next++];
        if (level.dos_path.size() + 1 + name.size() > longest_dos_path) continue;
        std::unique_ptr<DirectoryWalk> directory;
        try {
            directory = level.directory->open(name);
            // Gone, or replaced by a link, since its parent was listed: left out.
            if (!directory) continue;
        } catch (const DosFailure&) {
            // A directory we may not open is listed as one without directories.
        }
        const std::string dos_path = level.dos_path + "\\" + name;
        std::vector<std::string> inner =
            directory ? subdirectories(*directory) : std::vector<std::string>{};
        listing.line("Path: ", dos_path);
        listing.line("");
        list_subdirectories(inner, listing);
        listing.line("");
        if (directory) way_down.push_back(Level{std::move(directory), dos_path, std::move(inner)});
    }
}

}  // namespace tarno::machine
