#pragma once
// A DosFile over a file of a FAT image. Its clusters and their chain are
// written first, the directory entry (size, first cluster, date) only after
// them, at flush and close: the entry never gives a size that runs past the
// file's chain.

#include <cstdint>

#include "machine/dos/dos_file.h"
#include "machine/dos/fat/fat_volume.h"

namespace tarno::machine {

class ImageFile : public DosFile {
public:
    // The file whose short entry is `slot`, already emptied for a write.
    ImageFile(FatVolume& volume, const EntrySlot& slot, FileAccess access);
    ~ImageFile() override;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    std::size_t read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> bytes) override;
    std::uint64_t size() override { return size_; }
    void seek(std::uint64_t position) override { position_ = position; }
    void truncate(std::uint64_t length) override;
    void flush() override;
    std::time_t modified() override { return written_; }

private:
    // The cluster that holds the byte at `position`, whose chain must reach it.
    std::uint32_t cluster_at(std::uint64_t position);
    // Lengthens the chain to hold `bytes`; on a full disk nothing is added.
    void reserve(std::uint64_t bytes);
    std::uint32_t chain_length();
    void fill_zeros(std::uint64_t from, std::uint64_t to);
    void write_entry();

    FatVolume& volume_;
    std::uint64_t entry_position_;
    std::uint32_t entry_first_cluster_;  // as the entry on the disk says
    std::uint32_t first_cluster_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::time_t written_;
    bool writable_;
    bool changed_ = false;
    // The chain as far as it is known: the count of its clusters, and its last.
    std::uint32_t known_length_ = 0;
    std::uint32_t known_last_ = 0;
    bool length_known_ = false;
    // Where the last access was: the cluster at index `walk_index_` of the chain.
    std::uint32_t walk_index_ = 0;
    std::uint32_t walk_cluster_ = 0;
};

}  // namespace tarno::machine
