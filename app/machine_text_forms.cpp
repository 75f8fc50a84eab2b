#include "app/machine_text_forms.h"

#include <set>

#include "app/file_bytes.h"
#include "machine/dos/dos_name.h"
#include "shell/menu_file.h"
#include "shell/program_state.h"
#include "shell/slots.h"

namespace tarno::app {

std::vector<std::string> start_up_text_files() {
    return {"C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
}

std::vector<std::string> machine_text_files(std::string_view program_directory) {
    const std::string prefix =
        program_directory.empty() ? std::string() : std::string(program_directory) + "\\";
    std::vector<std::string> files = start_up_text_files();
    files.push_back(prefix + std::string(shell::menu_file_name));
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        files.push_back(prefix + shell::config_set_file(slot));
        files.push_back(prefix + shell::autoexec_set_file(slot));
    }
    return files;
}

namespace {

// The files of `files` that exist, in upper case: each directory is listed
// once, since most of the set files are missing and a failed open for each
// would cost more.
std::set<std::string> present_files(machine::Drives& drives,
                                    const std::vector<std::string>& files) {
    std::set<std::string> directories;
    for (const std::string& file : files) {
        const std::size_t end = file.find_last_of("\\:");
        directories.insert(end == std::string::npos ? std::string() : file.substr(0, end + 1));
    }
    std::set<std::string> present;
    for (const std::string& directory : directories) {
        try {
            for (const machine::MatchedFile& found : drives.matching_files(directory + "*.*"))
                present.insert(machine::upper_dos_name(found.dos_path));
        } catch (const machine::DosFailure&) {
            // No such directory: none of its files is there.
        }
    }
    return present;
}

}  // namespace

std::vector<std::string> machine_text_warnings(machine::Drives& drives,
                                               const std::vector<std::string>& files, FixBy fix) {
    std::vector<std::string> warnings;
    const std::set<std::string> present = present_files(drives, files);
    for (const std::string& file : files) {
        if (!present.contains(machine::upper_dos_name(file))) continue;
        std::optional<std::string> bytes;
        try {
            bytes = file_bytes(drives, file);
        } catch (const machine::DosFailure&) {
            // What cannot be read here fails where it is used, with its own message.
        }
        if (!bytes) continue;
        for (std::string& warning : text_form_warnings(file, *bytes, fix))
            warnings.push_back(std::move(warning));
    }
    return warnings;
}

}  // namespace tarno::app
