/*
 * Carries out a drive's path operations as calls on host descriptors. Path operations go through
 * locate, which walks from root_ and returns the open parent folder, the entry's stored name and
 * its kind. The operation then checks that kind, choosing the DOS error for a wrong one, and acts
 * relative to the parent's descriptor. Host failures become a DosFailure made from errno. The
 * stage methods change no target themselves: they return a StagedFolderCopy that the caller puts
 * in place later.
 */
#include "machine/dos/folder_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "machine/dos/atomic_copy.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/free_space.h"
#include "machine/dos/host_file.h"

namespace tarno::machine {

namespace {

// Reads errno, so it has to follow the failed call directly; another host call in between could
// overwrite the reason.
[[noreturn]] void fail_with_errno() {
    throw DosFailure(dos_error_from_errno(errno));
}

// Inode numbers are unique only within one file system, so the device has to match too.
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
    // Only these two errors lead to the fallback. With another one, such as EEXIST, the attempt
    // itself was refused, and errno is left as it is for the caller to report.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check, then rename.
    if (to_folder.kind(to) != EntryKind::missing) {
        // Set by hand, so that the caller sees the same error as from RENAME_NOREPLACE.
        errno = EEXIST;
        return false;
    }
    return ::renameat(from_folder.descriptor(), from.c_str(), to_folder.descriptor(), to.c_str()) ==
           0;
}

// A file or directory named by a path must be one; a link stands for nothing.
void refuse_links(EntryKind kind) {
    // A missing entry passes, so that open can create it. A directory passes too and is left to
    // HostFile, which accepts regular files only.
    if (kind == EntryKind::link || kind == EntryKind::other) fail(DosError::access_denied);
}

std::vector<DirectoryEntry> entries_of(const HostFolder& folder) {
    std::vector<DirectoryEntry> entries;
    for (std::string& name : folder.dos_names()) {
        // The name alone does not tell a file from a link, so each entry is looked at. One that
        // vanished after the names were read is neither file nor directory by now and drops out.
        const EntryKind kind = folder.kind(name);
        if (kind == EntryKind::file || kind == EntryKind::directory)
            entries.push_back(DirectoryEntry{std::move(name), kind == EntryKind::directory});
    }
    return entries;
}

// Owns its folder's descriptor, so the walk stays in the same directory even when that is renamed
// on the host meanwhile.
class FolderWalk : public DirectoryWalk {
public:
    explicit FolderWalk(HostFolder folder) : folder_(std::move(folder)) {}
    std::vector<DirectoryEntry> list() override { return entries_of(folder_); }
    std::unique_ptr<DirectoryWalk> open(const std::string& name) override {
        try {
            return std::make_unique<FolderWalk>(folder_.folder(name));
        } catch (const DosFailure&) {
            // Gone, or replaced by a link, since the folder was listed.
            if (!is_still_a_directory(name)) return nullptr;
            // The directory is still there, so the failure has another cause, such as a missing
            // permission, and must not pass for a directory that went away.
            throw;
        }
    }

private:
    // A failed look counts as "no": open then returns nullptr instead of throwing.
    bool is_still_a_directory(const std::string& name) const {
        try {
            return folder_.kind(name) == EntryKind::directory;
        } catch (const DosFailure&) {
            return false;
        }
    }
    HostFolder folder_;
};

}  // namespace

// For the names A, B, C the result holds the folder B open, with C's stored name and kind; C
// itself is not opened. A missing C is no error, only EntryKind::missing, and each caller decides
// what that means. A missing A or B fails with path_not_found.
FolderFileSystem::Located FolderFileSystem::locate(DrivePath names) const {
    // With an empty path the loop does not run, and this is the answer: the root, named "." inside
    // its own duplicate, so that open_folder can open it like any other directory.
    Located located{root_.duplicate(), ".", EntryKind::directory,
                    names.empty() ? std::string() : names.back(), folder_};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // Opens the folder that the pass before found. Done at the start of a pass, it leaves the
        // last entry unopened, and located.folder stays its parent.
        if (i > 0) located.folder = located.folder.folder(located.name);
        const std::optional<std::string> found = located.folder.find(names[i]);
        if (!found && !last) fail(DosError::path_not_found);
        located.name = found.value_or(names[i]);  // a new file, as spelled
        located.kind = found ? located.folder.kind(*found) : EntryKind::missing;
        located.host_path /= located.name;
        if (!last) {
            // Tested before the directory check, which would report a link as path_not_found.
            if (located.kind == EntryKind::link) fail(DosError::access_denied);
            if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
        }
    }
    return located;
}

FoundEntry FolderFileSystem::find(DrivePath path) {
    Located located = locate(path);
    // The root has no name in DOS, so the "." from locate is not passed on.
    return FoundEntry{located.kind, path.empty() ? std::string() : std::move(located.name)};
}

std::filesystem::path FolderFileSystem::host_path(DrivePath path) {
    return locate(path).host_path;
}

std::string FolderFileSystem::host_location(DrivePath directory) {
    return "host folder " + host_path(directory).string();
}

bool FolderFileSystem::same_file(DrivePath first, DrivePath second) {
    const Located a = locate(first);
    const Located b = locate(second);
    const std::optional<struct stat> a_status = a.folder.status(a.name);
    const std::optional<struct stat> b_status = b.folder.status(b.name);
    // Two missing files are not the same file: both must have a status before the two are
    // compared.
    return a_status && b_status && same_entry(*a_status, *b_status);
}

std::unique_ptr<DosFile> FolderFileSystem::open(DrivePath path, FileAccess access) {
    const Located located = locate(path);
    // Writing and appending create the file, so only reading needs it to exist.
    if (located.kind == EntryKind::missing && access == FileAccess::read)
        fail(DosError::file_not_found);
    refuse_links(located.kind);
    return std::make_unique<HostFile>(located.folder, located.name, access);
}

std::unique_ptr<StagedCopy> FolderFileSystem::stage_replace(DrivePath target, DosFile& source,
                                                            std::time_t written,
                                                            std::optional<DrivePath> keep_as) {
    // A missing target is accepted; the staged copy then creates it.
    const Located located = locate(target);
    if (located.kind != EntryKind::missing && located.kind != EntryKind::file)
        fail(DosError::access_denied);
    std::optional<KeptFile> keep;
    if (keep_as) {
        Located kept = locate(*keep_as);
        keep = KeptFile{std::move(kept.folder), std::move(kept.name)};
    }
    // A host file is copied by its descriptor, keeping its exact time.
    if (auto* host_file = dynamic_cast<HostFile*>(&source))
        return std::make_unique<StagedFolderCopy>(host_file->descriptor(), located.folder,
                                                  located.name, std::move(keep));
    // A source that is no HostFile has no descriptor to copy from, so it is read through DosFile
    // and gets the time the caller passed.
    return std::make_unique<StagedFolderCopy>(source, written, located.folder, located.name,
                                              std::move(keep));
}

std::unique_ptr<StagedCopy> FolderFileSystem::stage_link(DrivePath target, DrivePath source) {
    const Located from = locate(source);
    if (from.kind != EntryKind::file) fail(DosError::access_denied);
    const Located located = locate(target);
    return StagedFolderCopy::linked(from.folder, from.name, located.folder, located.name);
}

std::unique_ptr<StagedCopy> FolderFileSystem::stage_removal(DrivePath path) {
    const Located located = locate(path);
    // A missing file is accepted, so a removal can be staged whether or not there is something to
    // remove.
    if (located.kind != EntryKind::missing && located.kind != EntryKind::file)
        fail(DosError::access_denied);
    return StagedFolderCopy::removal(located.folder, located.name);
}

void FolderFileSystem::exchange(DrivePath first, DrivePath second) {
    const Located a = locate(first);
    if (a.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (a.kind != EntryKind::file) fail(DosError::access_denied);
    const Located b = locate(second);
    // With no second file there is nothing to swap, and the first simply moves to the second name.
    if (b.kind == EntryKind::missing) {
        if (!rename_without_replacing(a.folder, a.name, b.folder, b.name)) fail_with_errno();
    } else {
        if (b.kind != EntryKind::file) fail(DosError::access_denied);
        // Both names change in one step, so neither is missing in between. There is no fallback:
        // where the host lacks the flag, this fails and both files stay as they were.
        if (::renameat2(a.folder.descriptor(), a.name.c_str(), b.folder.descriptor(),
                        b.name.c_str(), RENAME_EXCHANGE) != 0)
            fail_with_errno();
    }
    ::fsync(a.folder.descriptor());
    ::fsync(b.folder.descriptor());
}

HostFolder FolderFileSystem::open_folder(DrivePath path) const {
    const Located located = locate(path);
    if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
    // locate stops at the parent, so the directory itself is opened here, again without following
    // a link put in its place since.
    return located.folder.folder(located.name);
}

std::vector<DirectoryEntry> FolderFileSystem::list(DrivePath directory) {
    return entries_of(open_folder(directory));
}

std::unique_ptr<DirectoryWalk> FolderFileSystem::walk(DrivePath directory) {
    return std::make_unique<FolderWalk>(open_folder(directory));
}

void FolderFileSystem::remove(DrivePath path) {
    const Located located = locate(path);
    if (located.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (located.kind != EntryKind::file) fail(DosError::access_denied);
    const int folder = located.folder.descriptor();
    // A host lets a file be unlinked by the folder's permissions alone. Asking for write access to
    // the file first keeps a read-only one from being deleted.
    if (::faccessat(folder, located.name.c_str(), W_OK, 0) != 0 ||
        ::unlinkat(folder, located.name.c_str(), 0) != 0)
        fail_with_errno();
}

void FolderFileSystem::rename(DrivePath from, DrivePath to) {
    const Located source = locate(from);
    if (source.kind == EntryKind::missing) fail(DosError::file_not_found);
    if (source.kind != EntryKind::file) fail(DosError::access_denied);
    const Located target = locate(to);
    std::string destination = target.name;
    // An existing target is allowed only when it is the source itself. Renaming readme.txt to
    // README.TXT finds readme.txt again as the target, so target.name is the old spelling and the
    // new one has to come from spelled.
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

void FolderFileSystem::make_directory(DrivePath path) {
    const Located located = locate(path);
    if (located.kind != EntryKind::missing) fail(DosError::access_denied);
    if (::mkdirat(located.folder.descriptor(), located.name.c_str(), 0777) != 0) {
        // Made by someone else since locate looked; the answer is the same as if it had been there
        // then.
        if (errno == EEXIST) fail(DosError::access_denied);
        fail_with_errno();
    }
}

void FolderFileSystem::remove_directory(DrivePath path) {
    const Located located = locate(path);
    if (located.kind != EntryKind::directory) fail(DosError::path_not_found);
    // The root is located as "." and cannot be removed.
    if (located.name == ".") fail(DosError::access_denied);
    if (::unlinkat(located.folder.descriptor(), located.name.c_str(), AT_REMOVEDIR) != 0) {
        // POSIX allows either error for a directory that is not empty.
        if (errno == ENOTEMPTY || errno == EEXIST) fail(DosError::access_denied);
        fail_with_errno();
    }
}

void FolderFileSystem::remove_left_overs() {
    remove_left_over_temporaries(root_);
}

void FolderFileSystem::remove_left_overs_in(DrivePath directory) {
    if (directory.empty()) return;  // the root's are removed with the drive's
    try {
        remove_left_over_temporaries(open_folder(directory));
    } catch (const DosFailure&) {
        // A directory that cannot be opened keeps what it has.
    }
}

FreeSpace FolderFileSystem::free_space() {
    struct statvfs status {};
    if (::fstatvfs(root_.descriptor(), &status) != 0) return FreeSpace{};
    // f_bavail leaves out the blocks reserved for privileged processes. Both counts are in units
    // of f_frsize and are widened to 64 bits before the product: 2,000,000 blocks of 4,096 bytes
    // are 8,192,000,000 bytes, too many for 32 bits.
    return dos_free_space(std::uint64_t{status.f_blocks} * status.f_frsize,
                          std::uint64_t{status.f_bavail} * status.f_frsize);
}

}  // namespace tarno::machine
