/*
 * Reads and changes cluster links through a small cache of blocks of the active FAT. link() and
 * set_link() decode and encode the entries of each FAT type, and next(), allocate() and
 * free_chain() build on them. Changes stay in the cache, marked dirty, until flush() writes them
 * to the FAT copies, which also happens when room is needed and no clean block is left. set_link()
 * keeps the free count in step with each change, while allocate() and free_chain() share the hint
 * where the next search starts.
 */
#include "machine/dos/fat/fat_table.h"

#include <algorithm>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/little_endian.h"

namespace tarno::machine {

namespace {

// The table is read and held in blocks of this many bytes (a run of sectors
// in one read), at most so many blocks; a long chain is written in pieces.
constexpr std::uint32_t block_bytes = 16384;
constexpr std::size_t most_cached_blocks = 16;

}  // namespace

FatTable::FatTable(VolumeIo& io, const FatGeometry& geometry) : io_(io), geometry_(geometry) {}

// Gives a pointer into the cached block, reading the block first if needed: offset 20000 is byte
// 3616 of block 1. It never evicts, so callers run make_room() beforehand, and not while they use
// the pointer, as that may erase the block. `offset` must lie below fat_bytes, or the size of the
// last, shorter block would come out wrong.
std::uint8_t* FatTable::byte_at(std::uint32_t offset) {
    const std::uint32_t block = offset / block_bytes;
    auto found = cache_.find(block);
    if (found == cache_.end()) {
        const std::uint32_t start = block * block_bytes;
        const std::uint32_t size = std::min(block_bytes, geometry_.fat_bytes - start);
        CachedBlock fresh{std::vector<std::uint8_t>(size)};
        io_.read(geometry_.fat_copy_offset(geometry_.active_fat) + start, fresh.bytes);
        found = cache_.emplace(block, std::move(fresh)).first;
    }
    found->second.last_use = ++uses_;
    return found->second.bytes.data() + offset % block_bytes;
}

// Widens the half-open range dirty_from .. dirty_to by one byte. The block must be in the cache,
// so this follows byte_at(). Marking the first byte of a FAT16 or FAT32 entry is enough, as
// flush() writes whole sectors and such an entry never crosses one.
void FatTable::mark_dirty(std::uint32_t offset) {
    CachedBlock& block = cache_.at(offset / block_bytes);
    const std::uint32_t within = offset % block_bytes;
    block.dirty = true;
    block.dirty_from = std::min(block.dirty_from, within);
    block.dirty_to = std::max(block.dirty_to, within + 1);
}

void FatTable::make_room() {
    // A FAT12 entry may straddle two blocks: room for both, before any
    // pointer into the cache is taken. The least recently used clean blocks
    // go; when all are changed, they are written first.
    while (cache_.size() + 2 > most_cached_blocks) {
        auto oldest = cache_.end();
        for (auto at = cache_.begin(); at != cache_.end(); ++at)
            if (!at->second.dirty &&
                (oldest == cache_.end() || at->second.last_use < oldest->second.last_use))
                oldest = at;
        // flush() leaves every block clean, so the next round finds one to erase.
        if (oldest == cache_.end()) {
            flush();
            continue;
        }
        cache_.erase(oldest);
    }
}

std::uint32_t FatTable::link(std::uint32_t cluster) {
    make_room();
    switch (geometry_.type) {
        case FatType::fat12: {
            // Entries take one and a half bytes: cluster 4 starts at byte 6 and has the low 12
            // bits of the pair, cluster 5 starts at byte 7 and has the high 12. Cluster 341 starts
            // at byte 511 and so crosses a 512-byte sector.
            const std::uint32_t offset = cluster + cluster / 2;
            const std::uint32_t pair = static_cast<std::uint32_t>(*byte_at(offset)) |
                                       static_cast<std::uint32_t>(*byte_at(offset + 1)) << 8;
            const std::uint32_t value = cluster % 2 ? pair >> 4 : pair & 0xFFF;
            // The 12-bit marks become the values shared by all FAT types, so callers need not know
            // the type.
            if (value >= 0xFF8) return end_of_chain;
            return value == 0xFF7 ? bad_cluster : value;
        }
        case FatType::fat16:
            return decoded(load16(byte_at(cluster * 2)));
        case FatType::fat32:
        default:
            return decoded(load32(byte_at(cluster * 4)));
    }
}

void FatTable::set_link(std::uint32_t cluster, std::uint32_t value) {
    if (!is_cluster(cluster)) throw DosFailure(DosError::damaged);
    // Comes before the count is adjusted below, which needs an exact count to start from.
    io_.prepare_change();
    const std::uint32_t before = link(cluster);  // makes room too
    if (before == free_cluster && value != free_cluster) --free_count_;
    if (before != free_cluster && value == free_cluster) ++free_count_;
    switch (geometry_.type) {
        case FatType::fat12: {
            const std::uint32_t offset = cluster + cluster / 2;
            const std::uint32_t field = value & 0xFFF;
            std::uint8_t* low = byte_at(offset);
            // Each byte shared with the neighbouring entry keeps that entry's four bits. Storing
            // 0xABC for cluster 5 puts 0xC in the high half of byte 7 and 0xAB in byte 8; for
            // cluster 4 it puts 0xBC in byte 6 and 0xA in the low half of byte 7.
            if (cluster % 2) {
                *low = static_cast<std::uint8_t>((*low & 0x0F) | (field & 0x0F) << 4);
                mark_dirty(offset);
                std::uint8_t* high = byte_at(offset + 1);
                *high = static_cast<std::uint8_t>(field >> 4);
            } else {
                *low = static_cast<std::uint8_t>(field);
                mark_dirty(offset);
                std::uint8_t* high = byte_at(offset + 1);
                *high = static_cast<std::uint8_t>((*high & 0xF0) | field >> 8);
            }
            // Marked separately, as the second byte may lie in the next sector.
            mark_dirty(offset + 1);
            break;
        }
        case FatType::fat16:
            store16(byte_at(cluster * 2), static_cast<std::uint16_t>(value));
            mark_dirty(cluster * 2);
            break;
        case FatType::fat32: {
            std::uint8_t* at = byte_at(cluster * 4);
            // The top four bits are reserved and kept as found.
            store32(at, (load32(at) & 0xF0000000) | (value & 0x0FFFFFFF));
            mark_dirty(cluster * 4);
            break;
        }
    }
}

// Returns 0 at the end of the chain, which no cluster has as its number. A link to a free, bad or
// nonexistent cluster is damage. A chain that loops never gives 0, so whoever walks it has to
// limit the steps.
std::uint32_t FatTable::next(std::uint32_t cluster) {
    if (!is_cluster(cluster)) throw DosFailure(DosError::damaged);
    const std::uint32_t value = link(cluster);
    if (value == end_of_chain) return 0;
    if (!is_cluster(value)) throw DosFailure(DosError::damaged);
    return value;
}

// Adds a cluster after `previous`, or starts a new chain when that is no cluster. The old link of
// `previous` is overwritten, so it should be the last of its chain. The new cluster's contents are
// left as they are.
std::uint32_t FatTable::allocate(std::uint32_t previous) {
    io_.prepare_change();  // the free count is exact from then on
    const std::uint32_t last = geometry_.last_cluster();
    if (free_count_ > 0) {
        std::uint32_t cluster = std::clamp<std::uint32_t>(hint_, 2, last);
        // Tries each cluster once, wrapping around: with clusters up to 100 and a hint of 99 the
        // order is 99, 100, 2, 3 and so on.
        for (std::uint32_t tried = 0; tried < geometry_.cluster_count; ++tried) {
            if (link(cluster) == free_cluster) {
                // Marked as the end before `previous` points to it, so the chain never leads to a
                // free cluster.
                set_link(cluster, end_of_chain);
                if (is_cluster(previous)) set_link(previous, cluster);
                hint_ = cluster == last ? 2 : cluster + 1;
                return cluster;
            }
            cluster = cluster == last ? 2 : cluster + 1;
        }
    }
    throw DosFailure(DosError::disk_full);
}

void FatTable::free_chain(std::uint32_t first) {
    // At most one step per cluster, so that a loop ends too.
    std::uint32_t cluster = first;
    for (std::uint32_t steps = 0; is_cluster(cluster) && steps < geometry_.cluster_count; ++steps) {
        // Read before the entry is cleared, as it is the only way to the rest of the chain.
        const std::uint32_t after = link(cluster);
        // A damaged chain ends quietly here, unlike in next(), and what was freed before stays
        // free.
        if (after == free_cluster || after == bad_cluster) return;
        set_link(cluster, free_cluster);
        // Lets the next allocate() start at the lowest cluster freed.
        if (cluster < hint_) hint_ = cluster;
        cluster = after;
    }
}

void FatTable::flush() {
    std::vector<std::uint32_t> dirty;
    for (const auto& [block, cached] : cache_)
        if (cached.dirty) dirty.push_back(block);
    // In ascending order, so that each copy is written from front to back.
    std::sort(dirty.begin(), dirty.end());
    const std::uint32_t sector = geometry_.bytes_per_sector;
    for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
        if (!geometry_.fats_mirrored && copy != geometry_.active_fat) continue;
        for (const std::uint32_t block : dirty) {
            // The sectors from the first changed one to the last.
            const CachedBlock& cached = cache_.at(block);
            // Rounded outwards to whole sectors: a change at byte 700 alone writes bytes 512 to
            // 1023.
            const std::uint32_t from = cached.dirty_from / sector * sector;
            const std::uint32_t to =
                std::min<std::uint32_t>((cached.dirty_to + sector - 1) / sector * sector,
                                        static_cast<std::uint32_t>(cached.bytes.size()));
            io_.write(geometry_.fat_copy_offset(copy) + std::uint64_t{block} * block_bytes + from,
                      std::span(cached.bytes).subspan(from, to - from));
        }
    }
    // Only after every copy is written: if a write throws, the blocks stay dirty and a later
    // flush() writes them again.
    for (const std::uint32_t block : dirty) {
        CachedBlock& cached = cache_.at(block);
        cached.dirty = false;
        cached.dirty_from = 0xFFFFFFFF;
        cached.dirty_to = 0;
    }
}

// Overwrites whatever differs in the other copies with the active FAT, without judging which one
// is right. Returns whether anything had to be written.
bool FatTable::make_copies_equal() {
    if (!geometry_.fats_mirrored) return false;  // the other copies are not kept
    // The comparison reads the volume directly, past the cache, so pending changes have to be
    // there first.
    flush();
    bool differed = false;
    // A run of sectors at a time; the last run may be shorter.
    constexpr std::uint32_t run_sectors = 64;
    const std::uint32_t run_bytes = run_sectors * geometry_.bytes_per_sector;
    std::vector<std::uint8_t> active(run_bytes);
    std::vector<std::uint8_t> other(run_bytes);
    for (std::uint32_t at = 0; at < geometry_.fat_bytes; at += run_bytes) {
        const std::size_t size = std::min(run_bytes, geometry_.fat_bytes - at);
        const std::span<std::uint8_t> source(active.data(), size);
        const std::span<std::uint8_t> copy_bytes(other.data(), size);
        io_.read(geometry_.fat_copy_offset(geometry_.active_fat) + at, source);
        for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
            if (copy == geometry_.active_fat) continue;
            const std::uint64_t offset = geometry_.fat_copy_offset(copy) + at;
            io_.read(offset, copy_bytes);
            if (std::equal(source.begin(), source.end(), copy_bytes.begin())) continue;
            // Only other copies are written, so the cached blocks, which come from the active one,
            // stay valid.
            io_.write(offset, source);
            differed = true;
        }
    }
    return differed;
}

}  // namespace tarno::machine
