#include "machine/dos/drives.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"
#include "machine/dos/free_space.h"
#include "machine/dos/host_file.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(DosError error) {
    throw DosFailure(error);
}

bool lies_inside(const fs::path& path, const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// The entry of `folder` whose name matches `name` without regard to case; an
// exact match wins, then the first in name order, so the choice is stable.
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name) {
    const std::string wanted = upper_dos_name(name);
    std::optional<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string host_name = it->path().filename().string();
        if (host_name == name) return it->path();
        if (upper_dos_name(host_name) == wanted &&
            (!found || host_name < found->filename().string()))
            found = it->path();
    }
    if (error) fail(dos_error_from_errno(error.value()));
    return found;
}

// What a directory entry stands for. A symbolic link must lead to something
// inside the drive's folder; anything else (outside, dangling, a loop) is
// nullopt, so a DOS path can never reach past its drive.
std::optional<fs::path> confined_target(const fs::path& entry, const fs::path& root) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(entry, error))) return entry;
    const fs::path target = fs::canonical(entry, error);
    if (error || !lies_inside(target, root)) return std::nullopt;
    return target;
}

// Renames without ever replacing a file that has the new name: failing with
// EEXIST then, also when one appears after the caller looked.
bool rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

Drives::Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory)
    : drives_(drives) {
    for (DriveProfile& mapping : drives_) {
        std::error_code error;
        const fs::path folder = fs::canonical(mapping.folder, error);
        if (error || !fs::is_directory(folder))
            throw ProfileError("drive " + std::string(1, mapping.letter) + ": folder " +
                               mapping.folder.string() + " does not exist");
        mapping.folder = folder;
    }
    DosPath parsed;
    try {
        parsed = parse_dos_path(current_directory);
    } catch (const DosFailure&) {
        throw ProfileError("current directory " + current_directory + " is not a DOS path");
    }
    current_drive_ = parsed.drive.value_or('C');
    if (!drive(current_drive_))
        throw ProfileError("current directory " + current_directory + " lies on no mapped drive");
    for (const std::string& part : parsed.components) {
        if (part == "..") {
            if (!current_path_.empty()) current_path_.pop_back();
        } else if (part != ".") {
            current_path_.push_back(upper_dos_name(part));
        }
    }
    bool usable = false;
    try {
        const Located here = locate(this->current_directory());
        usable = here.exists && fs::is_directory(here.target);
    } catch (const DosFailure&) {
    }
    if (!usable)
        throw ProfileError("current directory " + current_directory +
                           " does not exist in its drive's folder");
}

const DriveProfile* Drives::drive(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const DriveProfile& mapping : drives_) {
        if (mapping.letter == letter) return &mapping;
    }
    return nullptr;
}

bool Drives::has_drive(char letter) const {
    return drive(letter) != nullptr;
}

char Drives::current_drive() const {
    return current_drive_;
}

std::string Drives::current_directory() const {
    std::string text = std::string(1, current_drive_) + ":\\";
    for (std::size_t i = 0; i < current_path_.size(); ++i) {
        if (i > 0) text += '\\';
        text += current_path_[i];
    }
    return text;
}

Drives::Located Drives::locate(std::string_view dos_path) const {
    return locate(parse_dos_path(dos_path));
}

Drives::Located Drives::locate(const DosPath& parsed) const {
    const char letter = parsed.drive.value_or(current_drive_);
    const DriveProfile* mapping = drive(letter);
    if (!mapping) fail(DosError::path_not_found);
    // Other drives' current directory is their root.
    std::vector<std::string> names;
    if (!parsed.absolute && letter == current_drive_) names = current_path_;
    for (const std::string& part : parsed.components) {
        if (part == "..") {
            if (!names.empty()) names.pop_back();  // stops at the root, as on DOS
        } else if (part != ".") {
            names.push_back(part);
        }
    }
    const fs::path& root = mapping->folder;
    Located located{root, root, true, letter, names.empty() ? std::string() : names.back()};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        const fs::path folder = located.target;
        if (const std::optional<fs::path> found = find_entry(folder, names[i])) {
            const std::optional<fs::path> target = confined_target(*found, root);
            if (!target) fail(DosError::access_denied);
            located.entry = *found;
            located.target = *target;
            if (!last && !fs::is_directory(located.target)) fail(DosError::path_not_found);
        } else if (last) {
            located.entry = located.target = folder / names[i];  // a new file, as spelled
            located.exists = false;
        } else {
            fail(DosError::path_not_found);
        }
    }
    return located;
}

fs::path Drives::resolve(std::string_view dos_path) const {
    return locate(dos_path).target;
}

std::unique_ptr<DosFile> Drives::open(std::string_view dos_path, FileAccess access) {
    return std::make_unique<HostFile>(locate(dos_path).target, access);
}

std::vector<MatchedFile> Drives::matching_files(std::string_view dos_path) const {
    const PathParts parts = split_dos_path(dos_path);
    if (!has_wildcards(parts.name)) {
        const Located located = locate(dos_path);
        if (!located.exists || !fs::is_regular_file(located.target)) return {};
        return {
            MatchedFile{located.entry.filename().string(), std::string(dos_path), located.target}};
    }
    const std::optional<DosName> pattern = parse_dos_name(parts.name, true);
    if (!pattern) fail(DosError::bad_file_name);
    const Located folder =
        locate(parts.directory.empty() ? DosPath{} : parse_dos_path(parts.directory));
    if (!folder.exists || !fs::is_directory(folder.target)) fail(DosError::path_not_found);

    const fs::path& root = drive(folder.drive)->folder;
    std::vector<MatchedFile> files;
    std::error_code error;
    for (fs::directory_iterator it(folder.target, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<DosName> dos_name = parse_dos_name(name);
        if (!dos_name || !matches(*pattern, *dos_name)) continue;
        const std::optional<fs::path> target = confined_target(it->path(), root);
        std::error_code entry_error;
        if (target && fs::is_regular_file(*target, entry_error))
            files.push_back(MatchedFile{name, inside(parts.directory, name), *target});
    }
    if (error) fail(dos_error_from_errno(error.value()));
    std::sort(files.begin(), files.end(),
              [](const MatchedFile& a, const MatchedFile& b) { return a.name < b.name; });
    return files;
}

void Drives::remove(std::string_view dos_path) {
    const Located located = locate(dos_path);
    if (!located.exists) fail(DosError::file_not_found);
    if (fs::is_directory(located.target)) fail(DosError::access_denied);
    if (::access(located.target.c_str(), W_OK) != 0 || ::unlink(located.entry.c_str()) != 0)
        fail(dos_error_from_errno(errno));
}

void Drives::rename(std::string_view from, std::string_view to) {
    const Located source = locate(from);
    if (!source.exists) fail(DosError::file_not_found);
    if (fs::is_directory(source.target)) fail(DosError::access_denied);
    const Located target = locate(to);
    if (target.drive != source.drive) fail(DosError::access_denied);
    fs::path destination = target.entry;
    if (target.exists) {
        if (target.entry != source.entry) fail(DosError::access_denied);
        // A change of case only; the very same spelling exists, and is refused.
        destination = source.entry.parent_path() / target.spelled;
    }
    if (!rename_without_replacing(source.entry, destination)) fail(dos_error_from_errno(errno));
}

FreeSpace Drives::free_space(int drive_number) const {
    const char letter =
        drive_number == 0 ? current_drive_ : static_cast<char>('A' + drive_number - 1);
    const DriveProfile* mapping = drive(letter);
    if (!mapping) return FreeSpace{};
    if (mapping->free_space) return *mapping->free_space;
    struct statvfs status {};
    if (::statvfs(mapping->folder.c_str(), &status) != 0) return FreeSpace{};
    return dos_free_space(std::uint64_t{status.f_blocks} * status.f_frsize,
                          std::uint64_t{status.f_bavail} * status.f_frsize);
}

}  // namespace tarno::machine
