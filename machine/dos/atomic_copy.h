#pragma once
// Copying a file over a host file so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.
// Everything happens inside the target's open folder, by name relative to it.

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "machine/dos/dos_file.h"
#include "machine/dos/host_folder.h"
#include "machine/dos/staged_copy.h"
#include "machine/file_descriptor.h"

namespace tarno::machine {

// The copy is written to a temporary file beside the entry `target` of
// `folder`, on the disk when the constructor returns (created when missing; an
// existing target keeps its owner and permissions). A source that is no
// regular file, and a target that is no regular file, are access_denied; a
// target the host does not let us write is permission_denied, like a
// read-only file on DOS. Temporary files that killed copies left in the folder
// are removed first. Throws DosFailure; after a failure nothing is left
// behind. Put in place, the copy is exchanged with the target, whose old
// content stays under the temporary name until the copy goes.
class StagedFolderCopy : public StagedCopy {
public:
    // From the open host file `source`, byte for byte, with its modification time.
    StagedFolderCopy(int source, const HostFolder& folder, std::string target);
    // From a file of any drive, read from its start, dated `written`.
    StagedFolderCopy(DosFile& source, std::time_t written, const HostFolder& folder,
                     std::string target);
    // Removes the temporary file, and so the old content of a target it
    // replaced.
    ~StagedFolderCopy() override;

    void put_in_place() override;
    bool take_back() override;

private:
    enum class State { staged, exchanged, renamed };
    // `fill` writes the new content into the temporary file, which is then
    // dated `modified`.
    void stage(const std::function<void(int)>& fill, const struct timespec& modified);

    HostFolder folder_;
    std::string target_;
    // The copy's name while staged; once exchanged, the old target's.
    std::string temporary_;
    FileDescriptor file_;  // locked while the copy is staged
    bool target_existed_ = false;
    State state_ = State::staged;
};

// Removes the temporary files of the folder whose copies no longer run.
void remove_left_over_temporaries(const HostFolder& folder);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
