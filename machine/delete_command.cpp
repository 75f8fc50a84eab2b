#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "machine/dos_commands.h"
#include "machine/dos_name.h"
#include "machine/file_matches.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

bool is_every_file(std::string_view name) {
    const auto pattern = parse_dos_name(name, true);
    return pattern && pattern->base == "????????" && pattern->extension == "???";
}

// Deletes one file; a file the host does not let us write is read-only, as on DOS.
void delete_file(const fs::path& file, const CommandContext& context) {
    if (::access(file.c_str(), W_OK) != 0 || ::unlink(file.c_str()) != 0)
        context.say(message_of(dos_error_from_errno(errno)));
}

}  // namespace

void delete_command(const CommandLine& line, const CommandContext& context) {
    if (!check_switches(line, {}, context) || !check_parameters(line, 1, 1, context)) return;
    std::string name = line.parameters[0];
    if (!check_drive(name, context)) return;
    try {
        // A directory stands for all its files.
        if (!has_wildcards(split_file_argument(name).name) &&
            fs::is_directory(context.drives.resolve(name)))
            name = inside(name, "*.*");
        if (is_every_file(split_file_argument(name).name)) {
            // Nobody can answer the question here, so the answer is no.
            context.say("All files in directory will be deleted!");
            context.say("Are you sure (Y/N)?N");
            return;
        }
        const std::vector<MatchedFile> files = matching_files(context.drives, name);
        if (files.empty()) context.say("File not found");
        for (const MatchedFile& file : files) delete_file(file.host_path, context);
    } catch (const DosFailure& failure) {
        context.say(message_of(failure.error));
    }
}

}  // namespace tarno::machine
