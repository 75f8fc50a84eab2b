/*
 * Deletes the files that one parameter names. The name is widened to a pattern if it is a
 * directory, refused if it covers every file, and otherwise matched against the drive; the matches
 * are then removed one at a time.
 */
#include "machine/command/dos_commands.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"

namespace tarno::machine {

namespace {

// Compares the parsed form, not the text, so every spelling that parses to eight and three
// question marks counts. A name that does not parse gives false.
bool is_every_file(std::string_view name) {
    const auto pattern = parse_dos_name(name, true);
    return pattern && pattern->base == "????????" && pattern->extension == "???";
}

}  // namespace

void delete_command(const CommandLine& line, const CommandContext& context) {
    if (!check_switches(line, {}, context) || !check_parameters(line, 1, 1, context)) return;
    std::string name = line.parameters[0];
    if (!check_drive(name, context)) return;
    try {
        // A directory stands for all its files.
        if (!has_wildcards(split_dos_path(name).name) && context.drives.is_directory(name))
            name = inside(name, "*.*");
        if (is_every_file(split_dos_path(name).name)) {
            // Nobody can answer the question here, so the answer is no.
            context.say("All files in directory will be deleted!");
            context.say("Are you sure (Y/N)?N");
            return;
        }
        const std::vector<MatchedFile> files = context.drives.matching_files(name);
        if (files.empty()) context.say("File not found");
        for (const MatchedFile& file : files) {
            // The try is inside the loop, so a file that cannot be removed is reported and the
            // rest are still tried.
            try {
                context.drives.remove(file.dos_path);
            } catch (const DosFailure& failure) {
                context.say(message_of(failure.error));
            }
        }
    } catch (const DosFailure& failure) {
        context.say(message_of(failure.error));
    }
}

}  // namespace tarno::machine
