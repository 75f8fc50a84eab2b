#pragma once
// Copying a host file over another so that the target is at every moment either
// its old or its new content, even when the process is killed: the bytes go to a
// temporary file beside the target, reach the disk, and are renamed into place.

#include <filesystem>

namespace tarno::machine {

// Copies `source` byte for byte to `target` (created when missing; an existing
// target keeps its permissions; the copy takes the source's modification time).
// A target the host does not let us write is access_denied, like a read-only
// file on DOS. Temporary files that killed copies left in the target's folder
// are removed first. Throws DosFailure; the target is then unchanged.
void atomic_copy(const std::filesystem::path& source, const std::filesystem::path& target);

// Whether a directory entry is a temporary file of a copy. Its name is never a
// valid DOS name, so DOS programs do not see it.
bool is_copy_temporary(const std::filesystem::path& name);

}  // namespace tarno::machine
