#include <cstdio>
#include <optional>

#include "machine/command/dos_commands.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"

namespace tarno::machine {

namespace {

std::string copied_text(int count) {
    char text[32];
    std::snprintf(text, sizeof text, "%9d file(s) copied", count);
    return text;
}

// The source files; `listed` when they came from a pattern or a directory, so
// that each name is shown as it is copied.
struct Sources {
    std::string searched;  // the name that was looked for
    std::vector<MatchedFile> files;
    bool listed = false;
};

Sources find_sources(const Drives& drives, const std::string& source) {
    Sources found{source, {}, has_wildcards(split_dos_path(source).name)};
    if (!found.listed && drives.is_directory(source)) {
        found.searched = inside(source, "*.*");
        found.listed = true;
    }
    found.files = drives.matching_files(found.searched);
    return found;
}

// Where the files go: into a directory (without a target, the current one),
// onto a pattern, or onto one file.
class Destination {
public:
    Destination(const Drives& drives, const std::string& target) : target_(target) {
        const PathParts parts = split_dos_path(target);
        if (target.empty()) {
            into_directory_ = true;
        } else if (has_wildcards(parts.name)) {
            pattern_ = parse_dos_name(parts.name, true);
            if (!pattern_) throw DosFailure(DosError::bad_file_name);
            directory_ = parts.directory;
        } else if (drives.is_directory(target)) {
            directory_ = target;
            into_directory_ = true;
        } else if (!parts.directory.empty() && parts.name.empty()) {
            throw DosFailure(DosError::path_not_found);  // "x\" names a directory
        }
    }
    bool takes_many() const { return pattern_ || into_directory_; }
    // The DOS path of the copy of a file whose DOS name is `name`.
    std::string for_file(const std::string& name) const {
        if (pattern_) return inside(directory_, fill_pattern(*pattern_, *parse_dos_name(name)));
        if (into_directory_) return inside(directory_, name);
        return target_;
    }

private:
    std::string target_;
    std::string directory_;
    std::optional<DosName> pattern_;
    bool into_directory_ = false;
};

std::string_view target_message(DosError error) {
    return error == DosError::bad_file_name ? "File creation error" : message_of(error);
}

// Copies the files one by one and stops at the first failure; returns how many
// were copied.
int copy_files(const Sources& sources, const Destination& destination,
               const CommandContext& context) {
    int copied = 0;
    for (const MatchedFile& file : sources.files) {
        if (sources.listed) context.say(upper_dos_name(file.dos_path));
        const std::string target = destination.for_file(file.name);
        try {
            if (context.drives.same_file(file.dos_path, target)) {
                context.say("File cannot be copied onto itself");
                return copied;
            }
            context.drives.copy(file.dos_path, target);
        } catch (const DosFailure& failure) {
            context.say(target_message(failure.error));
            return copied;
        }
        ++copied;
    }
    return copied;
}

}  // namespace

void copy_command(const CommandLine& line, const CommandContext& context) {
    if (!check_switches(line, {"/A", "/B", "/V", "/Y", "/-Y"}, context) ||
        !check_parameters(line, 1, 2, context))
        return;
    const std::string& source = line.parameters[0];
    const std::string target = line.parameters.size() > 1 ? line.parameters[1] : "";
    if (!check_drive(source, context) || !check_drive(target, context)) return;

    Sources sources;
    try {
        sources = find_sources(context.drives, source);
    } catch (const DosFailure& failure) {
        if (failure.error != DosError::path_not_found) {
            context.say("File not found - " + upper_dos_name(source));
        } else {
            context.say(message_of(failure.error));
        }
        context.say(copied_text(0));
        return;
    }
    if (sources.files.empty()) {
        context.say("File not found - " + upper_dos_name(sources.searched));
        context.say(copied_text(0));
        return;
    }
    int copied = 0;
    try {
        const Destination destination(context.drives, target);
        if (sources.files.size() > 1 && !destination.takes_many()) {
            context.say("Invalid parameter");  // joining files into one is not offered
        } else {
            copied = copy_files(sources, destination, context);
        }
    } catch (const DosFailure& failure) {
        context.say(target_message(failure.error));
    }
    context.say(copied_text(copied));
}

}  // namespace tarno::machine
