/*
 * Goes through a slot's two set files line by line and prints a line on standard output for each
 * name the drives lack. One SlotCheck does both files, and any line it prints clears clean_, which
 * check_slot turns into the exit status. The second file is followed as a small simulation: the
 * drive, each drive's directory and the search path carry over from line to line, so its lines
 * must be taken in order. Names in the first file resolve against directories that stay at their
 * defaults.
 */
#include "app/check_slot.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/file_bytes.h"
#include "app/set_lines.h"
#include "machine/host/host_text.h"
#include "shell/slots.h"

namespace tarno::app {

namespace {

// A set file's lines, without their line ends; nothing when it is missing.
std::optional<std::vector<std::string>> lines_of(machine::Drives& drives, const std::string& name) {
    const std::optional<std::string> bytes = file_bytes(drives, name);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    // A line end at the very end adds no empty line: "A\r\nB\r\n" gives "A" and "B". An empty file
    // gives an empty list, which callers can tell from the missing file's nullopt.
    for (std::size_t start = 0; start < bytes->size();) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A DOS text file ends at its first end-of-file byte.
        if (const std::size_t eof = line.find('\x1a'); eof != std::string::npos) {
            // What stands before the byte is kept as a last line, even when it is empty, and
            // nothing after it is looked at.
            line.resize(eof);
            lines.push_back(line);
            break;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Where a batch file stands as it runs: the current drive and the current
// directory of each drive (the root until a CD).
class BootDirectories {
public:
    // A name as an absolute DOS path.
    std::string absolute(std::string_view name) const {
        // With C: current and \GAMES its directory, RUN becomes C:\GAMES\RUN, \RUN becomes C:\RUN,
        // and d:RUN becomes D:\RUN as long as D: has had no CD. Dots such as .. stay in the path
        // unresolved.
        char drive = current_drive_;
        if (name.size() >= 2 && name[1] == ':') {
            drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            name.remove_prefix(2);
        }
        std::string path = std::string(1, drive) + ":";
        if (name.empty() || name[0] != '\\') {
            path += directory(drive);
            if (path.back() != '\\') path += '\\';
        }
        return path + std::string(name);
    }
    void change_drive(char drive) {
        current_drive_ = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    }
    // `absolute` as CD gives it: C:\GAMES\..; stored after the drive.
    void change_directory(const std::string& absolute_path) {
        // Needs a path that absolute() made: its first character is then an upper-case letter, the
        // key directory() looks up. The current drive stays as it is, so a CD to D:\X while on C:
        // only sets where D: stands.
        directories_[absolute_path[0]] = absolute_path.substr(2);
    }

private:
    std::string directory(char drive) const {
        const auto found = directories_.find(drive);
        return found == directories_.end() ? "\\" : found->second;
    }
    char current_drive_ = 'C';
    std::map<char, std::string> directories_;
};

bool file_exists(machine::Drives& drives, const std::string& dos_path) {
    // The lookup below takes a pattern, so a name with a wildcard could be satisfied by some other
    // file; it counts as not found instead.
    if (dos_path.find_first_of("*?") != std::string::npos) return false;
    try {
        return !drives.matching_files(dos_path).empty();
    } catch (const machine::DosFailure&) {
        return false;
    }
}

bool directory_exists(machine::Drives& drives, const std::string& dos_path) {
    try {
        return drives.is_directory(dos_path);
    } catch (const machine::DosFailure&) {
        return false;
    }
}

class SlotCheck {
public:
    explicit SlotCheck(UnattendedMachine& run) : run_(run), drives_(run.machine.drives()) {}

    void check_config(const std::string& set_file) {
        const auto lines = read(set_file);
        // A missing set file was already reported by read(), so the loop then simply does not run.
        for (std::size_t i = 0; lines && i < lines->size(); ++i) {
            const LineNeed need = config_line_need((*lines)[i]);
            if (need.kind == LineNeed::Kind::file &&
                !file_exists(drives_, config_directories_.absolute(need.name)))
                tell(set_file, i, (*lines)[i], "not found");
        }
    }

    void check_autoexec(const std::string& set_file) {
        const auto lines = read(set_file);
        for (std::size_t i = 0; lines && i < lines->size(); ++i) {
            run_.console.checkpoint();  // a long set still ends for a signal
            const std::string& line = (*lines)[i];
            const LineNeed need = autoexec_line_need(line);
            switch (need.kind) {
                case LineNeed::Kind::nothing:
                    break;
                case LineNeed::Kind::file:
                case LineNeed::Kind::program:
                    if (!program_found(need.name)) tell(set_file, i, line, "not found");
                    break;
                case LineNeed::Kind::search_path:
                    set_path(set_file, i, line, need.directories);
                    break;
                case LineNeed::Kind::directory: {
                    const std::string directory = batch_directories_.absolute(need.name);
                    // When the directory is missing the old one stays current, and later names are
                    // still looked for there.
                    if (directory_exists(drives_, directory))
                        batch_directories_.change_directory(directory);
                    else
                        tell(set_file, i, line, "not found");
                    break;
                }
                case LineNeed::Kind::drive:
                    if (!drives_.has_drive(need.name[0])) tell(set_file, i, line, "not found");
                    // The change is made even for a drive that is missing, so later names without
                    // a drive letter resolve against that drive. The name must hold at least its
                    // letter.
                    batch_directories_.change_drive(need.name[0]);
                    break;
            }
        }
    }

    bool clean() const { return clean_; }

private:
    std::optional<std::vector<std::string>> read(const std::string& set_file) {
        auto lines = lines_of(drives_, set_file);
        if (!lines) {
            std::fputs((set_file + ": not found\n").c_str(), stdout);
            clean_ = false;
        }
        return lines;
    }

    void tell(const std::string& set_file, std::size_t index, const std::string& line,
              const std::string& what) {
        std::fputs((set_file + ":" + std::to_string(index + 1) + ": " +
                    machine::host_text_from_cp437(line) + ": " + what + "\n")
                       .c_str(),
                   stdout);
        clean_ = false;
    }

    // A program by its name, with the extensions DOS tries for one without.
    bool found_in(const std::string& path_without_directory_search) {
        // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, the whole name.
        // Starting after the separator keeps a dot in a directory out of the test: C:\A.B\RUN
        // still gets the three extensions tried.
        const std::size_t name_start = path_without_directory_search.find_last_of("\\:") + 1;
        if (path_without_directory_search.find('.', name_start) != std::string::npos)
            return file_exists(drives_, path_without_directory_search);
        for (const char* extension : {".COM", ".EXE", ".BAT"})
            if (file_exists(drives_, path_without_directory_search + extension)) return true;
        return false;
    }

    bool program_found(const std::string& name) {
        if (found_in(batch_directories_.absolute(name))) return true;
        // A name with a directory or a drive of its own is looked for in that one place; only bare
        // names go on to the search path.
        if (name.find_first_of("\\:") != std::string::npos) return false;
        for (const std::string& directory : path_) {
            std::string in_directory = directory;
            // back() needs a non-empty string, which holds because set_path stores only results of
            // absolute(), at least a drive, a colon and a backslash.
            if (in_directory.back() != '\\') in_directory += '\\';
            if (found_in(in_directory + name)) return true;
        }
        return false;
    }

    void set_path(const std::string& set_file, std::size_t index, const std::string& line,
                  const std::vector<std::string>& directories) {
        // The new list is built apart from path_ so that %PATH% can still stand for the old one:
        // with C:\DOS in force, C:\GAMES and %PATH% give C:\GAMES, C:\DOS. An empty list of
        // directories clears the path.
        std::vector<std::string> path;
        for (const std::string& directory : directories) {
            if (machine::same_text_ignoring_case("%PATH%", directory)) {
                path.insert(path.end(), path_.begin(), path_.end());
                continue;
            }
            // The values of other variables are not tracked here, so such an entry is passed over
            // without a report.
            if (directory.find('%') != std::string::npos) continue;
            // PATH names directories from their drive's root.
            const std::string absolute = BootDirectories().absolute(directory);
            if (!directory_exists(drives_, absolute))
                tell(set_file, index, line,
                     machine::host_text_from_cp437(directory) + ": not found");
            else
                path.push_back(absolute);
        }
        path_ = std::move(path);
    }

    // Both references point into the caller's machine, which must outlive this object.
    UnattendedMachine& run_;
    machine::Drives& drives_;
    const BootDirectories config_directories_;
    BootDirectories batch_directories_;
    std::vector<std::string> path_;
    bool clean_ = true;
};

}  // namespace

int check_slot(UnattendedMachine& run, int slot) {
    SlotCheck check(run);
    check.check_config(shell::config_set_file(slot));
    check.check_autoexec(shell::autoexec_set_file(slot));
    std::fflush(stdout);
    return check.clean() ? 0 : 1;
}

}  // namespace tarno::app
