/*
 * Makes a machine in steps that can be undone. make_machine checks the request, takes the
 * machine's lock, converts text files when asked, fills the program directory or adopts the one
 * there, runs the path scan and writes the profile last. Changes to the drives go through
 * MadeOnDrives, whose destructor takes them back unless keep() was called, so leaving by any
 * exception before that undoes the work. init_machine is the outer layer that turns those
 * exceptions into an InitOutcome.
 */
#include "app/init_machine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "app/file_bytes.h"
#include "app/machine_access.h"
#include "app/machine_text_forms.h"
#include "app/text_form.h"
#include "app/unattended_machine.h"
#include "console/console.h"
#include "console/errors.h"
#include "console/run_end.h"
#include "editing/path_scan.h"
#include "machine/devices/run_end.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"
#include "machine/dos/fat/image_error.h"
#include "machine/host/shell_word.h"
#include "machine/machine.h"
#include "machine/profile/new_profile.h"
#include "machine/profile/profile.h"
#include "shell/menu_file.h"
#include "shell/program_state.h"
#include "shell/slots.h"
#include "texts/fixed_blocks.h"

namespace tarno::app {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view program_directory = "C:\\TARNO";
constexpr std::string_view first_slot_name = "As found";
constexpr std::string_view profile_name = "machine.toml";

// set_file is a bare name that in_program_directory() turns into a path; set_kind is only the
// wording for the report.
struct StartUpFile {
    std::string_view dos_path;
    std::string_view set_kind;
    std::string set_file;
};

// Why nothing was made.
struct Refusal {
    std::string message;
};

// Refusal derives from no exception class, so the handlers for drive and profile failures inside
// make_machine let it pass, and it reaches init_machine with its message unchanged.
[[noreturn]] void refuse(std::string message) {
    throw Refusal{std::move(message)};
}

std::string in_program_directory(std::string_view name) {
    return std::string(program_directory) + "\\" + std::string(name);
}

// True for a directory as well as a file. A DosFailure is not caught here and goes to the caller.
bool exists(const machine::Drives& drives, std::string_view dos_path) {
    return drives.is_directory(dos_path) || !drives.matching_files(dos_path).empty();
}

void write_file(machine::Drives& drives, std::string_view dos_path, std::string_view bytes) {
    const std::unique_ptr<machine::DosFile> file =
        drives.open(dos_path, machine::FileAccess::write);
    file->write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    file->flush();
}

// Counts LF bytes, so text after the last LF would not be counted as a line.
std::size_t count_lines(machine::Drives& drives, std::string_view dos_path) {
    const std::unique_ptr<machine::DosFile> file = drives.open(dos_path, machine::FileAccess::read);
    std::uint8_t buffer[4096];
    std::size_t lines = 0;
    while (const std::size_t count = file->read(buffer)) {
        for (std::size_t i = 0; i < count; ++i) lines += buffer[i] == '\n';
    }
    return lines;
}

std::string dos_message(const machine::DosFailure& failure) {
    return std::string(console::message_of(console::error_code_of(failure.error)));
}

// Hard drives are scanned from c: upward, as F9 asks for them: the mapped
// letters from C: on without a gap.
int hard_drive_count(const std::vector<machine::NewDrive>& drives) {
    // With C:, D: and F: mapped the result is 2, since the gap at E: ends the count; without a C:
    // it is 0. It never goes above editing::highest_drive_number.
    int count = 0;
    for (char letter = 'C'; count < editing::highest_drive_number; ++letter, ++count) {
        bool mapped = false;
        for (const machine::NewDrive& drive : drives) mapped = mapped || drive.letter == letter;
        if (!mapped) break;
    }
    return count;
}

// What --init made on the drives, taken back unless the whole machine was made.
// The drives are opened when needed and can be let go meanwhile: an image is
// locked while it is open, also against the machine that checks the profile.
class MadeOnDrives {
public:
    explicit MadeOnDrives(std::vector<machine::DriveProfile> profiles)
        : profiles_(std::move(profiles)) {}
    // Not copyable, because two objects with the same records would each take the same work back.
    MadeOnDrives(const MadeOnDrives&) = delete;
    MadeOnDrives& operator=(const MadeOnDrives&) = delete;
    // The program directory is emptied before it is removed, and conversions are undone newest
    // first. An exception that left a destructor would end the program, so the drives' failures
    // are caught here.
    ~MadeOnDrives() {
        if (kept_) return;
        try {
            machine::Drives& drives = this->drives();
            // Everything in the program directory was made here.
            if (program_directory_made_) {
                for (const machine::DirectoryEntry& entry :
                     drives.list_directory(program_directory)) {
                    if (!entry.is_directory) drives.remove(in_program_directory(entry.name));
                }
                drives.remove_directory(program_directory);
            }
            for (const std::string& file : files_) drives.remove(file);
            for (auto converted = converted_.rbegin(); converted != converted_.rend();
                 ++converted) {
                // The original is copied back before its kept copy is removed, so a failed copy
                // leaves the kept one on the drive.
                drives.copy(converted->kept, converted->file);
                drives.remove(converted->kept);
            }
        } catch (const machine::DosFailure&) {
            // What cannot be taken back stays; the message already says what failed.
        } catch (const machine::ImageError&) {
            // An image taken by another program meanwhile keeps what was made.
        }
    }

    machine::Drives& drives() {
        // The drives open on the first call and again on the first one after release(). A
        // reference from an earlier call is dead once release() has run, so callers ask anew each
        // time.
        if (!drives_) drives_.emplace(profiles_, "C:\\");
        return *drives_;
    }
    // Closes the drives, and so lets go of the images' locks.
    void release() { drives_.reset(); }

    void make_program_directory() {
        drives().make_directory(program_directory);
        // Set only after the directory was made: the destructor deletes the files in it on the
        // strength of this flag, and must not do so to a directory that was there before.
        program_directory_made_ = true;
    }
    void make_file(std::string_view dos_path, std::string_view bytes) {
        // Recorded before the write, so that a file left half written by a failure is removed as
        // well.
        files_.emplace_back(dos_path);
        write_file(drives(), dos_path, bytes);
    }
    // Rewrites a file as a DOS text file; the original moves to `kept`.
    void convert_file(const std::string& file, const std::string& kept) {
        // The draft lies beside the file: C:\CONFIG.SYS gets C:\CONVERT.TMP. When there is no
        // backslash, rfind's npos plus 1 wraps to 0 and the directory part is empty.
        const std::string draft = file.substr(0, file.rfind('\\') + 1) + "CONVERT.TMP";
        write_file(drives(), draft, dos_text(file_bytes(drives(), file).value_or("")));
        try {
            const std::unique_ptr<machine::StagedCopy> staged =
                drives().stage_copy(draft, file, kept);
            staged->put_in_place();
            // Recorded only once the new text is in place, because undoing copies from `kept`,
            // which must exist by then. The staged copy is destroyed at the end of this block,
            // before the draft is removed.
            converted_.push_back({file, kept});
        } catch (...) {
            drives().remove(draft);
            throw;
        }
        drives().remove(draft);
    }
    void keep() { kept_ = true; }

private:
    struct Converted {
        std::string file, kept;
    };
    std::vector<machine::DriveProfile> profiles_;
    // Empty before the first use and after release(); profiles_ is kept so that the drives can be
    // opened again.
    std::optional<machine::Drives> drives_;
    bool program_directory_made_ = false;
    std::vector<std::string> files_;
    std::vector<Converted> converted_;
    bool kept_ = false;
};

// Where a converted file's original is kept, beside it: CONFIG.ORG,
// BOOTMENU.ORG; a set file's as origcfg.0nn and origexec.0nn.
std::string original_of(const std::string& file) {
    const std::size_t name_start = file.rfind('\\') + 1;
    const std::string directory = file.substr(0, name_start);
    const std::string name = file.substr(name_start);
    for (const auto& [set_prefix, kept_prefix] :
         {std::pair{"syscfg.", "origcfg."}, std::pair{"sysexec.", "origexec."}}) {
        // C:\TARNO\syscfg.003 becomes C:\TARNO\origcfg.003: the prefix is swapped and the number
        // kept. The general rule below cuts at the dot, so it would give syscfg.001 and syscfg.002
        // the same SYSCFG.ORG. The prefix must match in lower case.
        if (name.rfind(set_prefix, 0) == 0)
            return directory + kept_prefix + name.substr(std::string_view(set_prefix).size());
    }
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return directory + stem + ".ORG";
}

// F9's own scan on a machine that is the new profile, run unattended: it asks
// nothing, and what TREE prints goes to a screen nobody sees. Returns the
// paths it wrote, counted on the same drives (an image is opened once).
std::size_t write_path_catalogue(const machine::Profile& profile, int drive_count,
                                 machine::ScriptSignals& signals) {
    // This machine opens the drives itself, so the caller must have released its own before the
    // call, or an image would still be locked.
    UnattendedMachine run(profile, signals);
    try {
        editing::write_path_catalogue(run.console, drive_count);
    } catch (const console::RunError& error) {
        refuse("the path catalogue cannot be made: " + console::failure_line(error));
    }
    return count_lines(run.machine.drives(), in_program_directory(editing::path_catalogue_file));
}

std::vector<machine::NewDrive> drive_folders(const InitRequest& request) {
    std::vector<machine::NewDrive> drives;
    for (const DriveOption& option : request.drives) {
        const std::string drive = "drive " + std::string(1, option.letter) + ": " + option.path;
        // An absolute option.path replaces the working directory in this join. lexically_normal
        // works on the text alone, so links in the path are not resolved.
        const fs::path path = (request.working_directory / option.path).lexically_normal();
        switch (machine::host_path_kind(path)) {
            case machine::HostPathKind::missing:
                // refuse() does not return, so control cannot fall into the next case.
                refuse(drive + " does not exist");
            case machine::HostPathKind::regular_file:
                // Opened and checked with the drives, before anything is made;
                // written as typed, so that a link is followed when re-pointed.
                drives.push_back({option.letter, path, true});
                continue;
            case machine::HostPathKind::other:
                refuse(drive + " is neither a folder nor a disk image");
            case machine::HostPathKind::folder:
                break;
        }
        // As typed: a drive given through a link follows the link.
        drives.push_back({option.letter, path, false});
    }
    return drives;
}

InitOutcome make_machine(const InitRequest& request, machine::ScriptSignals& signals) {
    const fs::path folder = (request.working_directory / request.folder).lexically_normal();
    const fs::path profile_file = folder / profile_name;
    const std::string shown_profile = (request.folder / profile_name).string();
    const machine::HostPathKind folder_kind = machine::host_path_kind(folder);
    // A missing folder is accepted here; only something else standing at that path is refused.
    if (folder_kind != machine::HostPathKind::missing &&
        folder_kind != machine::HostPathKind::folder)
        refuse(request.folder.string() + " is not a folder");
    if (machine::host_path_kind(profile_file) != machine::HostPathKind::missing)
        refuse(shown_profile + " exists; --init never replaces a profile");

    const std::vector<machine::NewDrive> new_drives = drive_folders(request);
    std::vector<machine::DriveProfile> drive_profiles;
    for (std::size_t i = 0; i < new_drives.size(); ++i) {
        const machine::NewDrive& drive = new_drives[i];
        machine::DriveProfile profile;
        profile.letter = drive.letter;
        if (drive.image) {
            profile.image = drive.folder;
            // The same index fits both lists because drive_folders adds exactly one entry per
            // option, in order, or refuses the whole request.
            profile.image_name = request.drives[i].path;  // as the user named it
            profile.image_key = "drive " + std::string(1, drive.letter);
        } else {
            profile.folder = drive.folder;
        }
        drive_profiles.push_back(std::move(profile));
    }
    // One run changes a machine at a time: this one from here to its end,
    // what it takes back included.
    machine::Profile new_machine;
    // Copied here because the list itself is moved into `made` below.
    new_machine.drives = drive_profiles;
    new_machine.dos.current_directory = "C:\\";
    // Declared before `made` and so destroyed after it: what is taken back is taken back while the
    // lock is still held.
    const machine::MachineLock lock = lock_machine(new_machine);
    MadeOnDrives made(std::move(drive_profiles));
    // The first call to drives() opens them all, so an image that cannot serve fails here, before
    // anything is made.
    const fs::path host_directory = made.drives().resolve(program_directory);
    const std::string menu_file = in_program_directory(shell::menu_file_name);
    const bool adopted = exists(made.drives(), program_directory);
    if (adopted && !exists(made.drives(), menu_file))
        refuse(std::string(program_directory) + " (" + host_directory.string() +
               ") exists without " + std::string(shell::menu_file_name) +
               "; --init never replaces a program directory");

    // The handler at the end puts this name before the DOS message, so it has to be set ahead of
    // each step that can fail.
    std::string current_step = std::string(program_directory);
    try {
        // Files DOS would misread: named, and converted when asked.
        const std::vector<std::string> text_files =
            adopted ? machine_text_files(program_directory) : start_up_text_files();
        std::vector<std::string> warnings;
        std::vector<std::pair<std::string, std::string>> converted;
        for (const std::string& file : text_files) {
            // Files are checked one at a time, so that those with nothing to warn about can be
            // left alone and the others converted singly. Without the convert option the warnings
            // are gathered for the report and the file stays as it is.
            const std::vector<std::string> found =
                machine_text_warnings(made.drives(), {file}, FixBy::convert_option);
            if (found.empty()) continue;
            if (!request.convert) {
                warnings.insert(warnings.end(), found.begin(), found.end());
                continue;
            }
            current_step = file;
            made.convert_file(file, original_of(file));
            converted.emplace_back(file, original_of(file));
        }
        StartUpFile start_up_files[] = {
            {"C:\\CONFIG.SYS", "CONFIG.SYS", shell::config_set_file(1)},
            {"C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT", shell::autoexec_set_file(1)}};
        std::vector<std::string_view> made_empty;
        // This comes after the conversion, so the copies that become slot 1's sets are taken from
        // the converted files.
        if (!adopted) {
            made.make_program_directory();
            for (const StartUpFile& file : start_up_files) {
                if (exists(made.drives(), file.dos_path)) continue;
                // One empty line: F1 shows it, where a file without one ends the run.
                current_step = std::string(file.dos_path);
                made.make_file(file.dos_path, "\r\n");
                made_empty.push_back(file.dos_path);
            }
            // A second loop, since each copy needs its source: the first one has by now made
            // whichever start-up file was missing.
            for (const StartUpFile& file : start_up_files) {
                current_step = in_program_directory(file.set_file);
                made.drives().copy(file.dos_path, current_step);
            }
            std::string menu = std::string(first_slot_name) + "\r\n";
            // One line per slot, slot 1's name first and an empty line for each of the others, so
            // the file has slot_count lines.
            for (int slot = 2; slot <= shell::slot_count; ++slot) menu += "\r\n";
            current_step = menu_file;
            // Written directly and not through make_file: the file lies in the program directory,
            // which the destructor empties without needing a record of it.
            write_file(made.drives(), current_step, menu);
        }

        const std::string text = machine::new_profile_text(folder, new_drives, program_directory);
        made.release();  // the scan's machine opens the images itself
        machine::Profile profile;
        try {
            // The text is parsed before it is written, so a profile that the parser rejects never
            // reaches the disk and the drives are put back.
            profile = machine::parse_profile(text, profile_file, request.working_directory);
        } catch (const machine::ProfileError& error) {
            refuse(std::string("the profile cannot be written: ") + error.what());
        }
        const int drive_count = hard_drive_count(new_drives);
        std::size_t paths = 0;
        if (!adopted) {
            current_step = in_program_directory(editing::path_catalogue_file);
            paths = write_path_catalogue(profile, drive_count, signals);
        }
        // An ending signal that came meanwhile takes back what was made; past
        // this point the machine is made whole.
        if (const int signal = signals.ending_signal()) throw machine::HostSignal(signal);
        try {
            // MadeOnDrives knows nothing of this file and would not remove it, so it is created
            // last, directly before keep().
            machine::create_new_file(profile_file, text);
        } catch (const std::runtime_error& error) {
            refuse(error.what());
        }
        made.keep();

        std::string report = (adopted ? "Adopted the machine for " : "Made a machine in ") +
                             request.folder.string() + ":\n";
        const auto line = [&report](int indent, const std::string& name, const std::string& what) {
            std::string item = std::string(static_cast<std::size_t>(indent), ' ') + name;
            // Pads to column 18, or by two spaces when the name is too long for that: indent 2 and
            // C:\TARNO make 10 characters and are padded to 18, while an item of 22 becomes 24.
            item.resize(std::max<std::size_t>(item.size() + 2, 18), ' ');
            report += item + what + "\n";
        };
        line(2, shown_profile,
             "the profile; the current directory is " + std::string(program_directory));
        for (const machine::NewDrive& drive : new_drives)
            line(4, std::string(1, drive.letter) + ":", drive.folder.string());
        if (adopted) {
            line(2, std::string(program_directory),
                 "the program directory as it was, " + host_directory.string() +
                     ": only the profile is new");
        } else {
            line(2, std::string(program_directory),
                 "the program directory, " + host_directory.string());
            line(4, std::string(shell::menu_file_name),
                 "twenty slots, slot 1 named \"" + std::string(first_slot_name) + "\"");
            for (const StartUpFile& file : start_up_files)
                line(4, file.set_file,
                     "slot 1's " + std::string(file.set_kind) +
                         " set: " + std::string(file.dos_path) + " as it is");
            line(4, editing::path_catalogue_file,
                 "the path catalogue F7 picks from: " + std::to_string(paths) + " paths on " +
                     std::to_string(drive_count) + (drive_count == 1 ? " drive" : " drives"));
            for (const std::string_view file : made_empty)
                line(2, std::string(file), "made with one empty line: there was none");
        }
        for (const auto& [file, original] : converted)
            line(2, file, "converted to CR LF and code page 437; the original is " + original);
        for (const std::string& warning : warnings) report += "Warning: " + warning + "\n";
        report +=
            "Commented out in the profile: restart commands for DOSBox, QEMU and 86Box.\n"
            "Start it with:\n  " +
            machine::shell_word(request.program) + " --machine " +
            machine::shell_word(shown_profile) + "\n";
        return {true, report};
    } catch (const machine::DosFailure& failure) {
        // `made` is declared outside this try block, so the message is put together first and the
        // work is taken back as the new exception leaves the function.
        refuse(current_step + ": " + dos_message(failure));
    }
}

}  // namespace

InitOutcome init_machine(const InitRequest& request) {
    // Declared outside the try block, so it is still there while make_machine unwinds and takes
    // its work back.
    machine::ScriptSignals signals;
    try {
        return make_machine(request, signals);
    } catch (const machine::HostSignal& signal) {
        // The text stays empty; the signal's number alone tells the caller why nothing was made.
        return {false, {}, signal.signal_number};
    } catch (const Refusal& refusal) {
        return {false, refusal.message};
    } catch (const MachineInUse& in_use) {
        return {false, in_use.message};
    } catch (const machine::ProfileError& error) {
        return {false, error.what()};
    } catch (const machine::DosFailure& failure) {
        // Reached only by failures from before make_machine's own try block, where the drives are
        // opened and the program directory is looked up; later ones arrive as a Refusal that names
        // the step.
        return {false, std::string(program_directory) + ": " + dos_message(failure)};
    } catch (const machine::ImageError& error) {
        return {false, error.what()};
    }
}

}  // namespace tarno::app
