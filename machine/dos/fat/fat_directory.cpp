#include "machine/dos/fat/fat_directory.h"

#include <algorithm>

#include "machine/dos/dos_error.h"

namespace tarno::machine {

namespace {

// A directory holds at most 65,536 entries.
constexpr std::uint64_t most_directory_bytes = 65536 * directory_entry_size;

// LDIR_Ord: each long-name entry's number, from 1 next to its short entry;
// the last, which comes first in the directory, is marked.
constexpr std::uint8_t last_long_name_flag = 0x40;  // LAST_LONG_ENTRY
constexpr std::uint8_t long_name_sequence = 0x1F;
// Directories are read in runs of up to this many bytes.
constexpr std::uint32_t run_bytes = 65536;
// What marks an entry free: its first byte.
constexpr std::array<std::uint8_t, 1> deleted{entry_deleted_marker};

// Long-name entries seen since the last short entry, while they still form
// one run: numbered down to 1, all with one checksum.
class LongNameRun {
public:
    void add(std::uint64_t position, const FatEntry& entry) {
        const std::uint8_t order = entry.bytes[ldir_order];
        const std::uint8_t sequence = order & long_name_sequence;
        const std::uint8_t checksum = entry.bytes[ldir_checksum];
        if (order & last_long_name_flag) {
            positions_.assign(1, position);
            checksum_ = checksum;
            expected_ = sequence;
        } else if (!positions_.empty() && checksum == checksum_ && sequence + 1 == expected_) {
            positions_.push_back(position);
        } else {
            positions_.clear();
            return;
        }
        expected_ = sequence;
    }
    // The run's positions, when it names this short entry; the run ends here.
    std::vector<std::uint64_t> take_for(const FatEntry& entry) {
        std::vector<std::uint64_t> taken;
        if (!positions_.empty() && expected_ == 1 &&
            checksum_ == long_name_checksum(entry.short_name()))
            taken = std::move(positions_);
        positions_.clear();
        return taken;
    }
    void clear() { positions_.clear(); }

private:
    std::vector<std::uint64_t> positions_;
    std::uint8_t checksum_ = 0;
    // The sequence number of the last entry accepted; the next one must be one lower.
    std::uint8_t expected_ = 0;
};

}  // namespace

DirectoryRef FatDirectories::directory_of(const FatEntry& entry) const {
    const std::uint32_t cluster = entry.first_cluster(geometry_.type == FatType::fat32);
    // On FAT32 a 0 becomes the root's real cluster and the chain is walked; on FAT12/16
    // root_cluster stays 0 and selects the fixed root.
    return cluster == 0 ? root() : DirectoryRef{cluster};
}

// With 4,096-byte clusters this gives 2,097,152 / 4,096 = 512.
std::uint32_t FatDirectories::most_clusters() const {
    return static_cast<std::uint32_t>(
        std::max<std::uint64_t>(1, most_directory_bytes / geometry_.cluster_bytes()));
}

void FatDirectories::for_each_position(
    DirectoryRef directory, const std::function<bool(std::uint64_t, const FatEntry&)>& visit,
    bool ahead) {
    std::vector<std::uint8_t> block;
    // Most directories end in their first sector: that is read alone, and
    // the rest of the run only where the directory goes on.
    bool first_sector = true;
    const auto visit_bytes = [&](std::uint64_t offset, std::size_t size) {
        block.resize(size);
        if (ahead)
            io_.read_ahead(offset, block);
        else
            io_.read(offset, block);
        for (std::size_t at = 0; at < block.size(); at += directory_entry_size) {
            FatEntry entry;
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at), directory_entry_size,
                        entry.bytes.begin());
            if (!visit(offset + at, entry)) return false;
        }
        return true;
    };
    const auto visit_block = [&](std::uint64_t offset, std::size_t size) {
        if (first_sector && size > geometry_.bytes_per_sector) {
            first_sector = false;
            return visit_bytes(offset, geometry_.bytes_per_sector) &&
                   visit_bytes(offset + geometry_.bytes_per_sector,
                               size - geometry_.bytes_per_sector);
        }
        first_sector = false;
        return visit_bytes(offset, size);
    };
    if (directory.first_cluster == 0) {
        // The fixed root, many sectors at a time.
        const std::uint64_t bytes = std::uint64_t{geometry_.root_entries} * directory_entry_size;
        for (std::uint64_t done = 0; done < bytes; done += run_bytes)
            if (!visit_block(
                    geometry_.root_offset + done,
                    static_cast<std::size_t>(std::min<std::uint64_t>(bytes - done, run_bytes))))
                return;
        return;
    }
    // The clusters that lie one after another on the disk, read in one call.
    const std::uint32_t cluster_bytes = geometry_.cluster_bytes();
    const std::uint32_t most_in_run = std::max<std::uint32_t>(1, run_bytes / cluster_bytes);
    std::uint32_t cluster = directory.first_cluster;
    for (std::uint32_t count = 0; cluster != 0;) {
        if (count >= most_clusters() || !table_.is_cluster(cluster))
            throw DosFailure(DosError::damaged);
        const std::uint32_t first = cluster;
        std::uint32_t in_run = 1;
        ++count;
        cluster = table_.next(cluster);
        while (cluster == first + in_run && in_run < most_in_run && count < most_clusters()) {
            ++in_run;
            ++count;
            cluster = table_.next(cluster);
        }
        if (!visit_block(geometry_.cluster_offset(first), std::size_t{in_run} * cluster_bytes))
            return;
    }
}

void FatDirectories::for_each(DirectoryRef directory,
                              const std::function<bool(const EntrySlot&)>& visit, bool ahead) {
    LongNameRun run;
    for_each_position(
        directory,
        [&](std::uint64_t position, const FatEntry& entry) {
            if (entry.is_end()) return false;
            if (entry.is_deleted()) {
                run.clear();
                return true;
            }
            if (entry.is_long_name()) {
                run.add(position, entry);
                return true;
            }
            return visit(EntrySlot{entry, position, run.take_for(entry)});
        },
        ahead);
}

std::optional<EntrySlot> FatDirectories::find(DirectoryRef directory, const ShortName& name) {
    std::optional<EntrySlot> found;
    for_each(directory, [&](const EntrySlot& slot) {
        if (slot.entry.is_volume_label() || !slot.entry.has_short_name(name)) return true;
        found = slot;
        return false;
    });
    return found;
}

std::uint64_t FatDirectories::free_position(DirectoryRef directory) {
    std::optional<std::uint64_t> free;
    std::uint32_t last_cluster = 0;
    for_each_position(directory, [&](std::uint64_t position, const FatEntry& entry) {
        if (entry.is_end() || entry.is_deleted()) {
            free = position;
            return false;
        }
        return true;
    });
    if (free) return *free;
    if (directory.first_cluster == 0) throw DosFailure(DosError::directory_full);
    std::uint32_t count = 1;
    for (std::uint32_t cluster = directory.first_cluster; cluster != 0; ++count) {
        last_cluster = cluster;
        cluster = table_.next(cluster);
    }
    if (count > most_clusters()) throw DosFailure(DosError::directory_full);
    // The new cluster is cleared before the chain reaches it: every entry in
    // it reads as the directory's end.
    const std::uint32_t added = table_.allocate(0);
    const std::vector<std::uint8_t> zeros(geometry_.cluster_bytes(), 0);
    io_.write(geometry_.cluster_offset(added), zeros);
    io_.sync();
    table_.set_link(last_cluster, added);
    table_.flush();
    io_.sync();
    return geometry_.cluster_offset(added);
}

void FatDirectories::write(std::uint64_t position, const FatEntry& entry) {
    io_.write(position, entry.bytes);
}

void FatDirectories::remove_long_name(const EntrySlot& slot) {
    for (const std::uint64_t position : slot.long_name_positions) io_.write(position, deleted);
}

void FatDirectories::remove(const EntrySlot& slot) {
    remove_long_name(slot);
    // Without long-name entries there is no order to keep, and the sync is spared.
    if (!slot.long_name_positions.empty()) io_.sync();
    io_.write(slot.position, deleted);
}

}  // namespace tarno::machine
