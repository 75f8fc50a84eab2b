/*
 * Renames the files that match a DOS name, each within its own directory. The command checks its
 * parameters, gathers the matches, then works out a new name for each and passes it to the host
 * rename. A file that fails gets a message and the loop goes on with the next.
 */
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>

#include "machine/dos_commands.h"
#include "machine/dos_name.h"
#include "machine/file_matches.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view duplicate_or_missing = "Duplicate file name or file not found";

// Renames without ever replacing a file that has the new name (EEXIST then).
bool rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the flag or the call is not supported. Any other leaves errno as it is
    // for the caller's message.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename.
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing name.
    if (fs::exists(fs::symlink_status(to, error))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Renames one file to `new_name` in its directory. When that is the file's own
// name only the spelling changes (and a file spelled exactly so is not replaced).
void rename_file(const MatchedFile& file, const std::string& directory, const std::string& new_name,
                 const CommandContext& context) {
    fs::path target;
    try {
        target = context.drives.resolve(inside(directory, new_name));
    } catch (const DosFailure&) {
        context.say(duplicate_or_missing);
        return;
    }
    // Renaming a path to itself would change nothing, so the new spelling is put in by hand:
    // readme.txt to README.TXT.
    if (target == file.host_path) target = target.parent_path() / new_name;
    if (!rename_without_replacing(file.host_path, target))
        context.say(errno == EEXIST ? duplicate_or_missing
                                    : message_of(dos_error_from_errno(errno)));
}

}  // namespace

void rename_command(const CommandLine& line, const CommandContext& context) {
    if (!check_switches(line, {}, context) || !check_parameters(line, 2, 2, context)) return;
    const std::string& old_name = line.parameters[0];
    const std::string& new_name = line.parameters[1];
    if (new_name.find_first_of("\\/:") != std::string::npos) {
        context.say("Invalid parameter");
        return;
    }
    if (!check_drive(old_name, context)) return;
    const auto pattern = parse_dos_name(new_name, true);
    if (!pattern) {
        context.say(duplicate_or_missing);
        return;
    }
    // The list is complete before the first rename, so a file under its new name is not matched
    // again.
    std::vector<MatchedFile> files;
    try {
        files = matching_files(context.drives, old_name);
    } catch (const DosFailure& failure) {
        context.say(failure.error == DosError::path_not_found ? message_of(failure.error)
                                                              : duplicate_or_missing);
        return;
    }
    if (files.empty()) context.say(duplicate_or_missing);
    const std::string directory = split_file_argument(old_name).directory;
    for (const MatchedFile& file : files) {
        // A pattern is filled from each file's own name, which must parse as a DOS name. Without
        // wildcards every match gets the same name, so once one has taken it the next meets
        // EEXIST.
        const std::string name =
            has_wildcards(new_name)
                ? fill_pattern(*pattern, *parse_dos_name(file.host_path.filename().string()))
                : new_name;
        rename_file(file, directory, name, context);
    }
}

}  // namespace tarno::machine
