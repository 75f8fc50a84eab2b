#pragma once
// A copy staged on a FAT image: the new file's clusters and their chain are
// written and on the disk first; putting it in place writes the target's
// directory entry in one sector write; only when the staged copy goes is the
// chain that no entry holds any more freed (the old one, or the new one of a
// copy dropped or taken back). A copy killed at any moment leaves at worst
// clusters in use that no file holds.
//
// With a kept file, the target's old chain moves to the kept entry right after
// the target's entry is written (the kept file's own chain is then the one
// that goes). No two entries ever hold one chain: killed between the two
// writes, the kept file is the one kept before, and the target's old chain is
// left in use without a file.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/dos_file.h"
#include "machine/dos/fat/fat_directory.h"
#include "machine/dos/staged_copy.h"

namespace tarno::machine {

class ImageFileSystem;

class StagedImageCopy : public StagedCopy {
public:
    // Writes `source`, read from its start, to new clusters of the image, for
    // the file `target` (a path as ImageFileSystem takes it), to be dated
    // `written`; `keep_as` names the kept file, if any. Checks the target (and
    // the kept file) as a replace does; on a full disk nothing stays
    // allocated (disk_full). Throws DosFailure.
    StagedImageCopy(ImageFileSystem& files, std::span<const std::string> target, DosFile& source,
                    std::time_t written, std::optional<std::span<const std::string>> keep_as);
    // The removal of the file `removed` (missing, or a file that is not
    // read-only), staged as a copy with no target and `removed` as its kept
    // file: put in place, the file's entry goes.
    StagedImageCopy(ImageFileSystem& files, std::span<const std::string> removed);
    // Frees the chain that no entry holds; failing that, it is left in use.
    ~StagedImageCopy() override;

    // Looks the target up again, so that two copies staged for new files of
    // one directory take two entries. A kept file that is the target itself
    // is access_denied.
    void put_in_place() override;
    bool take_back() override;

private:
    // Unsure: a write of an entry failed, so which chain is held is not
    // known; then nothing is freed.
    enum class State { staged, in_place, unsure };
    // Room for a new entry in a directory, which may grow.
    std::uint64_t free_position(DirectoryRef directory);
    // Writes the target's entry as it was before put_in_place.
    void restore_target();

    ImageFileSystem& files_;
    std::vector<std::string> target_;  // empty for a removal
    std::optional<std::vector<std::string>> keep_;
    std::uint32_t first_cluster_ = 0;  // of the new content; 0 for an empty file
    std::uint32_t size_ = 0;
    std::time_t written_;
    State state_ = State::staged;
    // Once in place: the target's entry and what it was (none for a new file),
    // the kept entry as it was (none when there was none), and where the
    // target's old entry went as the kept one (none when it went nowhere).
    std::uint64_t position_ = 0;
    std::optional<FatEntry> old_entry_;
    std::optional<EntrySlot> old_kept_;
    std::optional<std::uint64_t> kept_position_;
};

}  // namespace tarno::machine
