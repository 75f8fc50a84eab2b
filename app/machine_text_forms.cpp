/*
 * Lists the DOS text files a machine depends on and collects warnings about their form.
 * machine_text_files extends the start-up files with the menu file and the set files of the slots;
 * machine_text_warnings takes such a list and has text_form_warnings look at the bytes of those it
 * can read.
 */
#include "app/machine_text_forms.h"

#include "app/file_bytes.h"
#include "shell/menu_file.h"
#include "shell/program_state.h"
#include "shell/slots.h"

namespace tarno::app {

std::vector<std::string> start_up_text_files() {
    return {"C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
}

std::vector<std::string> machine_text_files(std::string_view program_directory) {
    // An empty directory must not leave a lone backslash, which would move the names to the root
    // directory.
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

std::vector<std::string> machine_text_warnings(machine::Drives& drives,
                                               const std::vector<std::string>& files, FixBy fix) {
    std::vector<std::string> warnings;
    for (const std::string& file : files) {
        // Stays empty after a DosFailure, so one unreadable file does not cost the warnings of the
        // files after it.
        std::optional<std::string> bytes;
        try {
            // Most set files are missing: looked up first, they cost no failed open.
            if (drives.matching_files(file).empty()) continue;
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
