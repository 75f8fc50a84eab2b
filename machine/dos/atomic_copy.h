#pragma once
// Copying a host file over another so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.
// Everything happens inside the target's open folder, by name relative to it.

#include <ctime>
#include <filesystem>
#include <string>

#include "machine/dos/dos_file.h"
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
// The same from a file of any drive, read from its start, dated `written`.
void atomic_copy(DosFile& source, std::time_t written, const HostFolder& folder,
                 const std::string& target);

// Removes the temporary files of the folder whose copies no longer run.
void remove_left_over_temporaries(const HostFolder& folder);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
