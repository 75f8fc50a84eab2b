#pragma once
// The file allocation table: reading and changing cluster links in FAT12, FAT16
// and FAT32 form, read from the active copy and the same change written to
// every copy of the table (to the active one alone where FAT32's mirroring is
// off), and allocation from the free clusters. Changed sectors are held until flush(), so
// that an update reaches the disk in steps whose order the caller decides.

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "machine/dos/fat/fat_geometry.h"
#include "machine/dos/fat/little_endian.h"
#include "machine/dos/fat/volume_io.h"

namespace tarno::machine {

class FatTable {
public:
    // Link values as this class gives and takes them, whatever the FAT's width.
    static constexpr std::uint32_t free_cluster = 0;
    static constexpr std::uint32_t end_of_chain = 0x0FFFFFFF;
    static constexpr std::uint32_t bad_cluster = 0x0FFFFFF7;

    FatTable(VolumeIo& io, const FatGeometry& geometry);

    // The link of a cluster (2 .. last_cluster): free_cluster, another cluster,
    // end_of_chain, bad_cluster, or a value that is none of them (damage).
    std::uint32_t link(std::uint32_t cluster);
    void set_link(std::uint32_t cluster, std::uint32_t value);
    bool is_cluster(std::uint32_t value) const {
        return value >= 2 && value <= geometry_.last_cluster();
    }

    // The cluster after `cluster` in its chain, or 0 at its end. A chain that
    // runs into a free, bad or missing cluster is damage: DosFailure(damaged).
    std::uint32_t next(std::uint32_t cluster);

    // A free cluster marked as the end of a chain, linked after `previous`
    // when that is a cluster. Throws DosFailure(disk_full) when none is left.
    std::uint32_t allocate(std::uint32_t previous);
    // Marks every cluster of a chain free; stops at damage.
    void free_chain(std::uint32_t first);

    // Writes the changed sectors to every kept copy, the first copy first.
    void flush();
    // Makes every copy equal to the active one, which is what is read, where
    // the copies are mirrored. Returns whether any copy differed.
    bool make_copies_equal();
    // Calls `visit(cluster, link)` for every cluster in order, the links as
    // link() gives them, reading the table in long runs: for a pass over the
    // whole table, with no change pending.
    template <typename Visit>
    void for_each_link(Visit visit);

    // The free clusters as counted, and the first of them; the count is then
    // kept as clusters are allocated and freed.
    void set_free(std::uint32_t count, std::uint32_t first_free) {
        free_count_ = count;
        hint_ = first_free;
    }
    std::uint32_t free_count() const { return free_count_; }
    std::uint32_t next_free_hint() const { return hint_; }

private:
    // A FAT16 or FAT32 entry's value as link() gives it.
    std::uint32_t decoded(std::uint32_t value) const {
        if (geometry_.type == FatType::fat16) {
            if (value >= 0xFFF8) return end_of_chain;
            return value == 0xFFF7 ? bad_cluster : value;
        }
        value &= 0x0FFFFFFF;
        return value >= 0x0FFFFFF8 ? end_of_chain : value;
    }
    // A run of the table's sectors as read, and the changed bytes in it.
    struct CachedBlock {
        std::vector<std::uint8_t> bytes;
        bool dirty = false;
        std::uint32_t dirty_from = 0xFFFFFFFF;  // offsets within the block
        std::uint32_t dirty_to = 0;
        std::uint64_t last_use = 0;
    };
    void make_room();
    std::uint8_t* byte_at(std::uint32_t offset);  // within the first copy
    void mark_dirty(std::uint32_t offset);

    VolumeIo& io_;
    const FatGeometry& geometry_;
    std::unordered_map<std::uint32_t, CachedBlock> cache_;  // by block within a FAT
    std::uint64_t uses_ = 0;
    std::uint32_t free_count_ = 0;
    std::uint32_t hint_ = 2;
};

template <typename Visit>
void FatTable::for_each_link(Visit visit) {
    const std::uint32_t last = geometry_.last_cluster();
    if (geometry_.type == FatType::fat12) {  // a small table, entries across bytes
        for (std::uint32_t cluster = 2; cluster <= last; ++cluster) visit(cluster, link(cluster));
        return;
    }
    const std::uint32_t entry_bytes = geometry_.type == FatType::fat16 ? 2 : 4;
    std::vector<std::uint8_t> run(std::size_t{16384} * entry_bytes);
    for (std::uint32_t cluster = 2; cluster <= last;) {
        const std::uint32_t count = std::min<std::uint32_t>(
            static_cast<std::uint32_t>(run.size() / entry_bytes), last - cluster + 1);
        const std::span<std::uint8_t> bytes(run.data(), std::size_t{count} * entry_bytes);
        io_.read(
            geometry_.fat_copy_offset(geometry_.active_fat) + std::uint64_t{cluster} * entry_bytes,
            bytes);
        for (std::uint32_t i = 0; i < count; ++i, ++cluster)
            visit(cluster, decoded(entry_bytes == 2 ? load16(bytes.data() + i * 2)
                                                    : load32(bytes.data() + i * 4)));
    }
}

}  // namespace tarno::machine
