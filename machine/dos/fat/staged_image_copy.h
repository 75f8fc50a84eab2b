#pragma once
// A copy staged on a FAT image: the new file's clusters and their chain are
// written and on the disk first; putting it in place writes the target's
// directory entry in one sector write; only when the staged copy goes is the
// chain that no entry holds any more freed (the old one, or the new one of a
// copy dropped or taken back). A copy killed at any moment leaves at worst
// clusters in use that no file holds, which the next open frees.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/dos_file.h"
#include "machine/dos/fat/fat_entry.h"
#include "machine/dos/staged_copy.h"

namespace tarno::machine {

class ImageFileSystem;

class StagedImageCopy : public StagedCopy {
public:
    // Writes `source`, read from its start, to new clusters of the image, for
    // the file `target` (a path as ImageFileSystem takes it), to be dated
    // `written`. Checks the target as a replace does; on a full disk nothing
    // stays allocated (disk_full). Throws DosFailure.
    StagedImageCopy(ImageFileSystem& files, std::span<const std::string> target, DosFile& source,
                    std::time_t written);
    // Frees the chain that no entry holds; failing that, it is left to the
    // next open.
    ~StagedImageCopy() override;

    // Looks the target up again, so that two copies staged for new files of
    // one directory take two entries.
    void put_in_place() override;
    bool take_back() override;

private:
    enum class State { staged, in_place };
    ImageFileSystem& files_;
    std::vector<std::string> target_;
    std::uint32_t first_cluster_ = 0;  // of the new content; 0 for an empty file
    std::uint32_t size_ = 0;
    std::time_t written_;
    State state_ = State::staged;
    // Once in place: where the entry is, and what it was (none for a new file).
    std::uint64_t position_ = 0;
    std::optional<FatEntry> old_entry_;
};

}  // namespace tarno::machine
