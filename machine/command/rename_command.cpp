/*
 * Renames each file that matches the old name, building its new name from a pattern. The new name
 * is checked and parsed before the drive is searched, so a bad one changes nothing. Several errors
 * of the search and of the renames share one message, and a DosFailure on one file does not stop
 * the others.
 */
#include "machine/command/dos_commands.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"

namespace tarno::machine {

namespace {

constexpr std::string_view duplicate_or_missing = "Duplicate file name or file not found";

// REN's one message for a new name that is taken or not valid, and for a file
// that is gone.
std::string_view rename_message(DosError error) {
    switch (error) {
        case DosError::access_denied:
        case DosError::file_not_found:
        case DosError::bad_file_name:
            return duplicate_or_missing;
        default:
            return message_of(error);
    }
}

}  // namespace

void rename_command(const CommandLine& line, const CommandContext& context) {
    if (!check_switches(line, {}, context) || !check_parameters(line, 2, 2, context)) return;
    const std::string& old_name = line.parameters[0];
    const std::string& new_name = line.parameters[1];
    // A drive or directory in the new name is refused outright: "REN A.TXT B:C.TXT" gives this
    // message whether or not drive B exists.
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
    std::vector<MatchedFile> files;
    try {
        files = context.drives.matching_files(old_name);
    } catch (const DosFailure& failure) {
        context.say(failure.error == DosError::path_not_found ? message_of(failure.error)
                                                              : duplicate_or_missing);
        return;
    }
    if (files.empty()) context.say(duplicate_or_missing);
    // The new name stays in the old one's directory.
    const std::string directory = split_dos_path(old_name).directory;
    for (const MatchedFile& file : files) {
        try {
            // Dereferencing the parsed name relies on matching_files giving names that parse as
            // DOS names.
            context.drives.rename(
                file.dos_path,
                inside(directory, fill_pattern(*pattern, *parse_dos_name(file.name))));
        } catch (const DosFailure& failure) {
            context.say(rename_message(failure.error));
        }
    }
}

}  // namespace tarno::machine
