#pragma once
// Copying a host file over another so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.
// Everything happens inside the target's open folder, by name relative to it.

#include <filesystem>
#include <memory>
#include <string>

#include "machine/dos/host_folder.h"

namespace tarno::machine {

// Copies the open file `source` byte for byte to the entry `target` of
// `folder` (created when missing; an existing target keeps its permissions;
// the copy takes the source's modification time). A source that is no regular
// file, and a target that is a link or no regular file, are access_denied; a
// target the host does not let us write is permission_denied, like a read-only
// file on DOS. Temporary files that killed copies left in the folder are
// removed first. Throws DosFailure; the target is then unchanged.
void atomic_copy(int source, const HostFolder& folder, const std::string& target);

// Where the file that a copy replaces is kept.
struct KeptFile {
    const HostFolder& folder;
    std::string name;
};

// The first half of atomic_copy, for files replaced together: the copy is
// written beside its target and is on the disk, but the target is unchanged
// until put_in_place. Dropped before, the copy is removed.
class StagedCopy {
public:
    // Checks and copies as atomic_copy does. Throws DosFailure.
    StagedCopy(int source, HostFolder folder, std::string target);
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Renames the copy over its target. With `keep`, the file it replaces
    // becomes the kept file just before, replacing an older one atomically: a
    // hard link, so nothing is copied (a copy only where the host has no links
    // between the two folders); with no file to replace, an older kept file is
    // removed. Throws DosFailure; the target is then unchanged.
    void put_in_place(const KeptFile* keep = nullptr);

private:
    class Temporary;
    HostFolder folder_;
    std::string target_;
    std::unique_ptr<Temporary> temporary_;
};

// Removes the temporary files of the folder whose copies no longer run.
void remove_left_over_temporaries(const HostFolder& folder);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
