#pragma once
// Copying a file over a host file so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.
// Everything happens inside the target's open folder, by name relative to it.

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/dos/dos_file.h"
#include "machine/dos/host_folder.h"
#include "machine/dos/staged_copy.h"
#include "machine/host/file_descriptor.h"

namespace tarno::machine {

// Where the file that a copy replaces is kept: an entry of a folder on the
// target's host file system.
struct KeptFile {
    HostFolder folder;
    std::string name;
};

// The copy is written to a temporary file beside the entry `target` of
// `folder`, on the disk when the constructor returns (created when missing; an
// existing target keeps its owner and permissions). A source that is no
// regular file, and a target that is no regular file, are access_denied; a
// target the host does not let us write is permission_denied, like a
// read-only file on DOS. Temporary files that killed copies left in the folder
// are removed first. Throws DosFailure; after a failure nothing is left
// behind. Put in place, the copy is exchanged with the target, whose old
// content stays under the temporary name until the copy goes. With `keep`,
// put_in_place first keeps the file it replaces there.
class StagedFolderCopy : public StagedCopy {
public:
    // From the open host file `source`, byte for byte, with its modification time.
    StagedFolderCopy(int source, const HostFolder& folder, std::string target,
                     std::optional<KeptFile> keep = std::nullopt);
    // From a file of any drive, read from its start, dated `written`.
    StagedFolderCopy(DosFile& source, std::time_t written, const HostFolder& folder,
                     std::string target, std::optional<KeptFile> keep = std::nullopt);
    // Removes the temporary file, and so the old content of a target it
    // replaced.
    ~StagedFolderCopy() override;

    // With a kept file, the target's old content becomes that file first,
    // replacing an older one in one rename: a hard link, so nothing is copied
    // (a copy only where the host has no links between the two folders); with
    // no target to replace, an older kept file goes. On failure the target and
    // the kept file are unchanged.
    void put_in_place() override;
    // Puts the kept file's old content back too.
    bool take_back() override;
    std::string waiting_name() const override {
        return state_ == State::to_move_away ? std::string() : temporary_;
    }

    // The entry `name` of `from`, staged as the new content of the entry
    // `target` of `folder`: a hard link, so nothing is copied (a copy where
    // the host has no links between the two folders).
    static std::unique_ptr<StagedFolderCopy> linked(const HostFolder& from, const std::string& name,
                                                    const HostFolder& folder, std::string target);
    // The removal of the entry `target` of `folder`, staged: put in place, the
    // file moves out of the way (and goes with this; a missing one stays
    // missing); taken back, it returns.
    static std::unique_ptr<StagedFolderCopy> removal(const HostFolder& folder, std::string target);

private:
    // to_move_away: a removal not yet put in place.
    enum class State { staged, exchanged, renamed, to_move_away };
    struct LinkTo {};
    struct MoveAway {};
    // Stages the entry `name` of `from` as the new content of `target`: a
    // hard link to it, else a copy.
    StagedFolderCopy(LinkTo, const HostFolder& from, const std::string& name,
                     const HostFolder& folder, std::string target);
    // A removal of the entry `target` of `folder`.
    StagedFolderCopy(MoveAway, const HostFolder& folder, std::string target);
    // Moves the entry out of the way, as if a copy had been exchanged with it:
    // taken back, it returns; otherwise it is removed with this.
    void move_away();
    // Removes what killed copies left in the target's folder and the kept
    // file's.
    void clean_folders();
    // Copies the open host file to a fresh temporary file.
    void stage(int source);
    // `fill` writes the new content into a fresh temporary file, which is then
    // dated `modified`, on the disk when this returns. Cleans no folder: a
    // kept file's old content may wait in one.
    void stage(const std::function<void(int)>& fill, const struct timespec& modified);
    void keep_old_target();

    HostFolder folder_;
    std::string target_;
    // The copy's name while staged; once exchanged, the old target's.
    std::string temporary_;
    FileDescriptor file_;  // locked while the copy is staged
    bool target_existed_ = false;
    State state_ = State::staged;
    std::optional<KeptFile> keep_;
    std::unique_ptr<StagedFolderCopy> kept_;  // the old target on its way to keep_
};

// Removes the temporary files of the folder whose copies no longer run.
void remove_left_over_temporaries(const HostFolder& folder);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
