#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/command/dos_commands.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/host_folder.h"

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

// The directories right inside a folder that DOS can see, in name order
// without regard to case. Symbolic links are never followed: one could lead
// out of the drive's folder or back up into a loop. A folder that cannot be
// read counts as one without directories.
std::vector<std::string> subdirectories(const HostFolder& folder) {
    std::vector<std::pair<std::string, std::string>> found;  // upper-case key, name
    try {
        for (std::string& name : folder.dos_names()) {
            if (folder.kind(name) != EntryKind::directory) continue;
            found.emplace_back(upper_dos_name(name), std::move(name));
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

bool is_still_a_directory(const HostFolder& folder, const std::string& name) {
    try {
        return folder.kind(name) == EntryKind::directory;
    } catch (const DosFailure&) {
        return false;
    }
}

// One directory on the way down from the root, held open so that the walk
// goes on inside it, whatever is renamed on the host meanwhile: the
// directories inside it that are still to be listed.
struct Level {
    HostFolder folder;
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
    HostFolder root = context.drives.open_directory(std::string(1, drive) + ":\\");

    ListingOutput listing(context.output);
    listing.line("DIRECTORY PATH LISTING");
    listing.line("");
    std::vector<Level> way_down;
    std::vector<std::string> top = subdirectories(root);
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
        std::optional<HostFolder> folder;
        try {
            folder.emplace(level.folder.folder(name));
        } catch (const DosFailure&) {
            // Gone, or replaced by a link, since the folder was listed: left
            // out. A folder we may not open is listed as one without
            // directories.
            if (!is_still_a_directory(level.folder, name)) continue;
        }
        const std::string dos_path = level.dos_path + "\\" + name;
        std::vector<std::string> inner =
            folder ? subdirectories(*folder) : std::vector<std::string>{};
        listing.line("Path: ", dos_path);
        listing.line("");
        list_subdirectories(inner, listing);
        listing.line("");
        if (folder) way_down.push_back(Level{std::move(*folder), dos_path, std::move(inner)});
    }
}

}  // namespace tarno::machine
