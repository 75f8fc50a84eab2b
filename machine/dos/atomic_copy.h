#pragma once
// Copying a host file over another so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.
// Everything happens inside the target's open folder, by name relative to it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "machine/dos/host_folder.h"
#include "machine/file_descriptor.h"

namespace tarno::machine {

// Where the file that a copy replaces is kept: an entry of a folder on the
// target's host file system.
struct KeptFile {
    HostFolder folder;
    std::string name;
};

// A copy of a file written in full beside its target, and then put in place
// by a rename, so that several files can be replaced together: all are staged
// first, and only then renamed.
class StagedCopy {
public:
    // Copies the open file `source` byte for byte to a temporary file beside
    // the entry `target` of `folder`, on the disk when this returns. Checks
    // and failures as atomic_copy's; after a failure nothing is left behind.
    // With `keep`, put_in_place first keeps the file it replaces there.
    StagedCopy(int source, const HostFolder& folder, std::string target,
               std::optional<KeptFile> keep = std::nullopt);
    // Removes the temporary file, and so the old content of a target it
    // replaced; a copy not put in place leaves the target as it was.
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Renames the copy over the target. With a kept file, the target's old
    // content becomes that file first, replacing an older one in one rename:
    // a hard link, so nothing is copied (a copy only where the host has no
    // links between the two folders); with no target to replace, an older
    // kept file goes. Throws DosFailure; the target and the kept file are
    // then unchanged.
    void put_in_place();
    // After put_in_place: puts the target's old content back (a target that
    // was missing goes again), and the kept file's. False when that cannot be
    // done.
    bool take_back();

private:
    enum class State { staged, exchanged, renamed };
    struct LinkTo {};
    struct MoveAway {};
    // Stages the entry `name` of `from` as the new content of `target`: a
    // hard link to it, else a copy.
    StagedCopy(LinkTo, const HostFolder& from, const std::string& name, const HostFolder& folder,
               std::string target);
    // The entry `target` of `folder` moved out of the way at once, as if a
    // copy had been exchanged with it: taken back, it returns; otherwise it
    // is removed with this.
    StagedCopy(MoveAway, const HostFolder& folder, std::string target);
    // Copies the open file to a fresh temporary file, on the disk when this
    // returns. Cleans no folder: a kept file's old content may wait in one.
    void stage(int source);
    void keep_old_target();

    HostFolder folder_;
    std::string target_;
    // The copy's name while staged; once exchanged, the old target's.
    std::string temporary_;
    FileDescriptor file_;  // locked while the copy is staged
    bool target_existed_ = false;
    State state_ = State::staged;
    std::optional<KeptFile> keep_;
    std::unique_ptr<StagedCopy> kept_;  // the old target on its way to keep_
};

// Copies the open file `source` byte for byte to the entry `target` of
// `folder` (created when missing; an existing target keeps its permissions;
// the copy takes the source's modification time). A source that is no regular
// file, and a target that is a link or no regular file, are access_denied; a
// target the host does not let us write is permission_denied, like a read-only
// file on DOS. Temporary files that killed copies left in the folder are
// removed first. Throws DosFailure; the target is then unchanged.
void atomic_copy(int source, const HostFolder& folder, const std::string& target);

// Removes the temporary files of the folder whose copies no longer run.
void remove_left_over_temporaries(const HostFolder& folder);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
