#pragma once
// One drive's files behind the drives: a host folder or a FAT image, with the
// operations DOS offers on a drive. Paths are the names below the drive's
// root, "." and ".." already resolved, each as the program spelled it; the
// drives parse DOS paths and keep the current directory. Failures throw
// DosFailure.

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/directory_entry.h"
#include "machine/dos/dos_file.h"
#include "machine/dos/host_folder.h"
#include "machine/dos/staged_copy.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

using DrivePath = std::span<const std::string>;

// What a path names: its kind and the last name as stored (as spelled when
// it is missing; empty for the root).
struct FoundEntry {
    EntryKind kind = EntryKind::missing;
    std::string name;
};

// A directory held during a walk such as TREE's: the walk goes on from it,
// not from the root again, and stays inside the drive.
class DirectoryWalk {
public:
    virtual ~DirectoryWalk() = default;
    // The files and directories in name order, as DriveFileSystem::list.
    virtual std::vector<DirectoryEntry> list() = 0;
    // The directory `name` of this one; nothing when it is no longer a
    // directory. DosFailure when it is one that cannot be opened.
    virtual std::unique_ptr<DirectoryWalk> open(const std::string& name) = 0;
};

class DriveFileSystem {
public:
    virtual ~DriveFileSystem() = default;

    // path_not_found for a path whose directories do not lead on.
    virtual FoundEntry find(DrivePath path) = 0;
    // Write creates or empties the file; append creates it when missing and
    // positions at its end. A file that is not the drive's alone (on a
    // folder, one with another hard link, which may lie outside the drive) is
    // never written in place: access_denied, and the file is left as it was.
    virtual std::unique_ptr<DosFile> open(DrivePath path, FileAccess access) = 0;
    // Copies `source` from its start beside the file `target` (or for a new
    // one), dated `written`, to be put in place later in one step, so that
    // files that belong together change together. Once in place, the target
    // has at every moment been its old or its new content. With `keep_as`
    // (a file or nothing, on this drive), the file the copy replaces moves
    // there as it is put in place, replacing what was kept before; a copy for
    // a missing target removes the kept file. Taken back, both return.
    virtual std::unique_ptr<StagedCopy> stage_replace(DrivePath target, DosFile& source,
                                                      std::time_t written,
                                                      std::optional<DrivePath> keep_as) = 0;
    // A file's removal, staged: put in place, the file goes in one step (a
    // missing one stays missing); taken back, it returns.
    virtual std::unique_ptr<StagedCopy> stage_removal(DrivePath path) = 0;
    // Swaps two files: each takes the other's content, and neither is ever
    // missing or torn. When `second` is missing, `first` becomes it. A folder
    // swaps in one rename; what a kill can leave on an image,
    // ImageFileSystem::exchange says.
    virtual void exchange(DrivePath first, DrivePath second) = 0;
    // Whether two paths name the same existing file.
    virtual bool same_file(DrivePath first, DrivePath second) = 0;

    // The files and directories DOS sees in a directory, in name order;
    // path_not_found for a path that leads to no directory.
    virtual std::vector<DirectoryEntry> list(DrivePath directory) = 0;
    virtual std::unique_ptr<DirectoryWalk> walk(DrivePath directory) = 0;

    // As Drives documents them.
    virtual void remove(DrivePath path) = 0;
    virtual void rename(DrivePath from, DrivePath to) = 0;
    virtual void make_directory(DrivePath path) = 0;
    virtual void remove_directory(DrivePath path) = 0;

    // Puts right what copies or updates killed before they ended left behind.
    virtual void remove_left_overs() = 0;
    // Looks over the whole file system, reading only, for notice(): on an
    // image, clusters no file holds, or damage; nothing on a folder.
    virtual void check_file_system() = 0;
    // What the drive holds that is no reason to refuse it but worth a word
    // (on an image, clusters no file holds, which fsck.fat can recover, or
    // damage, which refuses every write); empty when there is nothing to say.
    virtual std::string notice() const = 0;
    // The free-space call's figures, cluster counts of any size; all zero
    // when the host cannot tell.
    virtual FreeSpace free_space() = 0;
    // The host path of an entry inside a folder drive; an image drive's image.
    virtual std::filesystem::path host_path(DrivePath path) = 0;
    // Where the directory a path names lies on the host, for messages:
    // "host folder /x/C/TARNO", "image /x/dos.img".
    virtual std::string host_location(DrivePath directory) = 0;
};

}  // namespace tarno::machine
