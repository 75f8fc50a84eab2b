#include "machine/dos/fat/fat_table.h"

#include <algorithm>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/little_endian.h"

namespace tarno::machine {

namespace {

// Sectors of the table held at most; a long chain is written in pieces.
constexpr std::size_t most_cached_sectors = 64;

}  // namespace

FatTable::FatTable(VolumeIo& io, const FatGeometry& geometry) : io_(io), geometry_(geometry) {}

std::uint8_t* FatTable::byte_at(std::uint32_t offset) {
    const std::uint32_t sector = offset / geometry_.bytes_per_sector;
    auto found = cache_.find(sector);
    if (found == cache_.end()) {
        CachedSector fresh{std::vector<std::uint8_t>(geometry_.bytes_per_sector), false};
        io_.read(geometry_.fat_offset + std::uint64_t{sector} * geometry_.bytes_per_sector,
                 fresh.bytes);
        found = cache_.emplace(sector, std::move(fresh)).first;
    }
    return found->second.bytes.data() + offset % geometry_.bytes_per_sector;
}

void FatTable::mark_dirty(std::uint32_t offset) {
    cache_.at(offset / geometry_.bytes_per_sector).dirty = true;
}

void FatTable::make_room() {
    // A FAT12 entry may straddle two sectors: room for both, before any
    // pointer into the cache is taken.
    if (cache_.size() + 2 <= most_cached_sectors) return;
    flush();
    cache_.clear();
}

std::uint32_t FatTable::link(std::uint32_t cluster) {
    make_room();
    switch (geometry_.type) {
        case FatType::fat12: {
            const std::uint32_t offset = cluster + cluster / 2;
            const std::uint32_t pair = static_cast<std::uint32_t>(*byte_at(offset)) |
                                       static_cast<std::uint32_t>(*byte_at(offset + 1)) << 8;
            const std::uint32_t value = cluster % 2 ? pair >> 4 : pair & 0xFFF;
            if (value >= 0xFF8) return end_of_chain;
            return value == 0xFF7 ? bad_cluster : value;
        }
        case FatType::fat16: {
            const std::uint32_t value = load16(byte_at(cluster * 2));
            if (value >= 0xFFF8) return end_of_chain;
            return value == 0xFFF7 ? bad_cluster : value;
        }
        case FatType::fat32:
        default: {
            const std::uint32_t value = load32(byte_at(cluster * 4)) & 0x0FFFFFFF;
            return value >= 0x0FFFFFF8 ? end_of_chain : value;
        }
    }
}

void FatTable::set_link(std::uint32_t cluster, std::uint32_t value) {
    if (!is_cluster(cluster)) throw DosFailure(DosError::io_error);
    const std::uint32_t before = link(cluster);  // makes room too
    if (before == free_cluster && value != free_cluster) --free_count_;
    if (before != free_cluster && value == free_cluster) ++free_count_;
    switch (geometry_.type) {
        case FatType::fat12: {
            const std::uint32_t offset = cluster + cluster / 2;
            const std::uint32_t field = value & 0xFFF;
            std::uint8_t* low = byte_at(offset);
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

std::uint32_t FatTable::next(std::uint32_t cluster) {
    if (!is_cluster(cluster)) throw DosFailure(DosError::io_error);
    const std::uint32_t value = link(cluster);
    if (value == end_of_chain) return 0;
    if (!is_cluster(value)) throw DosFailure(DosError::io_error);
    return value;
}

std::uint32_t FatTable::allocate(std::uint32_t previous) {
    const std::uint32_t last = geometry_.last_cluster();
    if (free_count_ > 0) {
        std::uint32_t cluster = std::clamp<std::uint32_t>(hint_, 2, last);
        for (std::uint32_t tried = 0; tried < geometry_.cluster_count; ++tried) {
            if (link(cluster) == free_cluster) {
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
        const std::uint32_t after = link(cluster);
        if (after == free_cluster || after == bad_cluster) return;
        set_link(cluster, free_cluster);
        if (cluster < hint_) hint_ = cluster;
        cluster = after;
    }
}

void FatTable::flush() {
    std::vector<std::uint32_t> dirty;
    for (const auto& [sector, cached] : cache_)
        if (cached.dirty) dirty.push_back(sector);
    std::sort(dirty.begin(), dirty.end());
    for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
        for (const std::uint32_t sector : dirty)
            io_.write(geometry_.fat_offset + std::uint64_t{copy} * geometry_.fat_bytes +
                          std::uint64_t{sector} * geometry_.bytes_per_sector,
                      cache_.at(sector).bytes);
    }
    for (const std::uint32_t sector : dirty) cache_.at(sector).dirty = false;
}

bool FatTable::mirror_first_copy() {
    flush();
    bool differed = false;
    std::vector<std::uint8_t> first(geometry_.bytes_per_sector);
    std::vector<std::uint8_t> other(geometry_.bytes_per_sector);
    for (std::uint32_t at = 0; at < geometry_.fat_bytes; at += geometry_.bytes_per_sector) {
        io_.read(geometry_.fat_offset + at, first);
        for (std::uint32_t copy = 1; copy < geometry_.fat_count; ++copy) {
            const std::uint64_t offset =
                geometry_.fat_offset + std::uint64_t{copy} * geometry_.fat_bytes + at;
            io_.read(offset, other);
            if (other == first) continue;
            io_.write(offset, first);
            differed = true;
        }
    }
    return differed;
}

void FatTable::count_free() {
    free_count_ = 0;
    hint_ = 0;
    for (std::uint32_t cluster = 2; cluster <= geometry_.last_cluster(); ++cluster) {
        if (link(cluster) != free_cluster) continue;
        ++free_count_;
        if (hint_ == 0) hint_ = cluster;
    }
    if (hint_ == 0) hint_ = 2;
}

}  // namespace tarno::machine
