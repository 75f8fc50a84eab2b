#include "machine/dos/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "machine/dos/atomic_copy.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"
#include "machine/dos/dos_path.h"
#include "machine/dos/free_space.h"
#include "machine/dos/host_file.h"
#include "machine/file_descriptor.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(DosError error) {
    throw DosFailure(error);
}

[[noreturn]] void fail_with_errno() {
    throw DosFailure(dos_error_from_errno(errno));
}

bool same_entry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Renames without ever replacing a file that has the new name: failing with
// EEXIST then, also when one appears after the caller looked.
bool rename_without_replacing(const HostFolder& from_folder, const std::string& from,
                              const HostFolder& to_folder, const std::string& to) {
    if (::renameat2(from_folder.descriptor(), from.c_str(), to_folder.descriptor(), to.c_str(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename.
    if (to_folder.kind(to) != EntryKind::missing) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(from_folder.descriptor(), from.c_str(), to_folder.descriptor(), to.c_str()) ==
           0;
}

// A file or directory named by a path must be one; a link stands for nothing.
void refuse_links(EntryKind kind) {
    if (kind == EntryKind::link || kind == EntryKind::other) fail(DosError::access_denied);
}

}  // namespace

Drives::Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory,
               HostCalls& host) {
    for (const DriveProfile& mapping : drives) {
        std::error_code error;
        const fs::path folder = fs::canonical(mapping.folder, error);
        std::optional<HostFolder> root;
        if (!error) root = HostFolder::open_path(folder, host);
        if (!root)
            throw ProfileError("drive " + std::string(1, mapping.letter) + ": folder " +
                               mapping.folder.string() + " does not exist");
        DriveProfile canonical = mapping;
        canonical.folder = folder;
        drives_.push_back(Drive{std::move(canonical), std::move(*root)});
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
        usable = is_directory(this->current_directory());
    } catch (const DosFailure&) {
    }
    if (!usable)
        throw ProfileError("current directory " + current_directory +
                           " does not exist in its drive's folder");
}

const Drives::Drive* Drives::drive(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const Drive& mapping : drives_) {
        if (mapping.profile.letter == letter) return &mapping;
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
    const Drive* mapping = drive(letter);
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
    Located located{mapping->root.duplicate(),
                    ".",
                    EntryKind::directory,
                    letter,
                    names.empty() ? std::string() : names.back(),
                    mapping->profile.folder};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        if (i > 0) located.folder = located.folder.folder(located.name);
        const std::optional<std::string> found = located.folder.find(names[i]);
        if (!found && !last) fail(DosError::path_not_found);
        located.name = found.value_or(names[i]);  // a new file, as spelled
        located.kind = found ? located.folder.kind(*found) : EntryKind::missing;
        located.host_path /= located.name;
        if (!last) {
            if (located.kind == EntryKind::link) fail(DosError::access_denied);
            if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
        }
    }
    return located;
}

fs::path Drives::resolve(std::string_view dos_path) const {
    return locate(dos_path).host_path;
}

bool Drives::is_directory(std::string_view dos_path) const {
    return locate(dos_path).kind == EntryKind::directory;
}

bool Drives::same_file(std::string_view first, std::string_view second) const {
    const Located a = locate(first);
    const Located b = locate(second);
    const std::optional<struct stat> a_status = a.folder.status(a.name);
    const std::optional<struct stat> b_status = b.folder.status(b.name);
    return a_status && b_status && same_entry(*a_status, *b_status);
}

std::unique_ptr<DosFile> Drives::open(std::string_view dos_path, FileAccess access) {
    const Located located = locate(dos_path);
    if (located.kind == EntryKind::missing && access == FileAccess::read)
        fail(DosError::file_not_found);
    refuse_links(located.kind);
    return std::make_unique<HostFile>(located.folder, located.name, access);
}

void Drives::copy(std::string_view from, std::string_view to) {
    stage_copy(from, to)->put_in_place();
}

std::unique_ptr<StagedCopy> Drives::stage_copy(std::string_view from, std::string_view to,
                                               std::string_view keep_as) {
    using File = CopyFailure::File;
    // Runs a step; its DosFailure is about `file`.
    const auto about = [](File file, auto&& step) {
        try {
            return step();
        } catch (const CopyFailure&) {
            throw;
        } catch (const DosFailure& failure) {
            throw CopyFailure(failure.error, file);
        }
    };
    const FileDescriptor input = about(File::source, [&] {
        const Located source = locate(from);
        if (source.kind == EntryKind::missing) fail(DosError::file_not_found);
        refuse_links(source.kind);
        FileDescriptor file(
            source.folder.host().open_at(source.folder.descriptor(), source.name.c_str(),
                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.is_open()) fail_with_errno();
        return file;
    });
    const Located target = about(File::target, [&] {
        Located located = locate(to);
        if (located.kind != EntryKind::missing && located.kind != EntryKind::file)
            fail(DosError::access_denied);
        return located;
    });
    std::optional<KeptFile> keep;
    if (!keep_as.empty()) {
        keep = about(File::kept, [&] {
            Located kept = locate(keep_as);
            if ((kept.kind != EntryKind::missing && kept.kind != EntryKind::file) ||
                kept.drive != target.drive)
                fail(DosError::access_denied);
            return KeptFile{std::move(kept.folder), std::move(kept.name)};
        });
    }
    return about(File::target, [&] {
        return std::make_unique<StagedCopy>(input.get(), target.folder, target.name,
                                            std::move(keep));
    });
}

void Drives::exchange(std::string_view first, std::string_view second) {
    const Located a = locate(first);
    if (a.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (a.kind != EntryKind::file) fail(DosError::access_denied);
    const Located b = locate(second);
    if (b.drive != a.drive) fail(DosError::access_denied);
    if (b.kind == EntryKind::missing) {
        if (!rename_without_replacing(a.folder, a.name, b.folder, b.name)) fail_with_errno();
    } else {
        if (b.kind != EntryKind::file) fail(DosError::access_denied);
        if (::renameat2(a.folder.descriptor(), a.name.c_str(), b.folder.descriptor(),
                        b.name.c_str(), RENAME_EXCHANGE) != 0)
            fail_with_errno();
    }
    ::fsync(a.folder.descriptor());
    ::fsync(b.folder.descriptor());
}

HostFolder Drives::open_directory(std::string_view dos_path) const {
    const Located located = locate(dos_path);
    if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
    return located.folder.folder(located.name);
}

std::vector<DirectoryEntry> Drives::list_directory(std::string_view dos_path) const {
    const HostFolder folder = open_directory(dos_path);
    std::vector<DirectoryEntry> entries;
    for (std::string& name : folder.dos_names()) {
        const EntryKind kind = folder.kind(name);
        if (kind == EntryKind::file || kind == EntryKind::directory)
            entries.push_back(DirectoryEntry{std::move(name), kind == EntryKind::directory});
    }
    return entries;
}

std::vector<MatchedFile> Drives::matching_files(std::string_view dos_path) const {
    const PathParts parts = split_dos_path(dos_path);
    if (!has_wildcards(parts.name)) {
        const Located located = locate(dos_path);
        if (located.kind != EntryKind::file) return {};
        return {MatchedFile{located.name, std::string(dos_path)}};
    }
    const std::optional<DosName> pattern = parse_dos_name(parts.name, true);
    if (!pattern) fail(DosError::bad_file_name);
    const std::string directory = parts.directory.empty() ? "." : parts.directory;
    std::vector<MatchedFile> files;
    for (const DirectoryEntry& entry : list_directory(directory)) {
        if (!entry.is_directory && matches(*pattern, *parse_dos_name(entry.name)))
            files.push_back(MatchedFile{entry.name, inside(parts.directory, entry.name)});
    }
    return files;
}

void Drives::remove(std::string_view dos_path) {
    const Located located = locate(dos_path);
    if (located.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (located.kind != EntryKind::file) fail(DosError::access_denied);
    const int folder = located.folder.descriptor();
    if (::faccessat(folder, located.name.c_str(), W_OK, 0) != 0 ||
        ::unlinkat(folder, located.name.c_str(), 0) != 0)
        fail_with_errno();
}

void Drives::rename(std::string_view from, std::string_view to) {
    const Located source = locate(from);
    if (source.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (source.kind != EntryKind::file) fail(DosError::access_denied);
    const Located target = locate(to);
    if (target.drive != source.drive) fail(DosError::access_denied);
    std::string destination = target.name;
    if (target.kind != EntryKind::missing) {
        const std::optional<struct stat> source_status = source.folder.status(source.name);
        const std::optional<struct stat> target_status = target.folder.status(target.name);
        if (!source_status || !target_status || !same_entry(*source_status, *target_status))
            fail(DosError::access_denied);
        // A change of case only; the very same spelling exists, and is refused.
        destination = target.spelled;
    }
    if (!rename_without_replacing(source.folder, source.name, target.folder, destination))
        fail_with_errno();
}

void Drives::make_directory(std::string_view dos_path) {
    const Located located = locate(dos_path);
    if (located.kind != EntryKind::missing) fail(DosError::access_denied);
    if (::mkdirat(located.folder.descriptor(), located.name.c_str(), 0777) != 0) {
        if (errno == EEXIST) fail(DosError::access_denied);
        fail_with_errno();
    }
}

void Drives::remove_directory(std::string_view dos_path) {
    const Located located = locate(dos_path);
    if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
    if (located.name == "." || same_file(dos_path, current_directory()))
        fail(DosError::access_denied);
    if (::unlinkat(located.folder.descriptor(), located.name.c_str(), AT_REMOVEDIR) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST) fail(DosError::access_denied);
        fail_with_errno();
    }
}

void Drives::remove_left_over_copies() {
    for (const Drive& mapping : drives_) remove_left_over_temporaries(mapping.root);
}

FreeSpace Drives::free_space(int drive_number) const {
    const char letter =
        drive_number == 0 ? current_drive_ : static_cast<char>('A' + drive_number - 1);
    const Drive* mapping = drive(letter);
    if (!mapping) return FreeSpace{};
    if (mapping->profile.free_space) return *mapping->profile.free_space;
    struct statvfs status {};
    if (::fstatvfs(mapping->root.descriptor(), &status) != 0) return FreeSpace{};
    return dos_free_space(std::uint64_t{status.f_blocks} * status.f_frsize,
                          std::uint64_t{status.f_bavail} * status.f_frsize);
}

}  // namespace tarno::machine
