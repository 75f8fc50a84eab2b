#include "machine/dos/fat/fat_volume.h"

#include <array>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/little_endian.h"
#include "machine/dos/fat/volume_location.h"

namespace tarno::machine {

namespace {

constexpr std::uint32_t fsinfo_lead_signature = 0x41615252;
constexpr std::uint32_t fsinfo_struct_signature = 0x61417272;
constexpr std::uint32_t fsinfo_trail_signature = 0xAA550000;
constexpr std::uint32_t fsinfo_unknown = 0xFFFFFFFF;
constexpr std::size_t fsinfo_free_count = 488;
[[maybe_unused]] constexpr std::size_t fsinfo_next_free = 492;  // the layout, not read

FatGeometry geometry_of(VolumeIo& io, const std::string& name) {
    std::array<std::uint8_t, 512> boot{};
    if (io.length() < boot.size())
        throw ImageError(ImageError::Kind::damaged, name + ": the image is truncated");
    io.read(0, boot);
    if (!looks_like_boot_sector(boot.data()))
        throw ImageError(ImageError::Kind::unusable, name + ": holds no FAT file system");
    return read_geometry(boot.data(), io.length(), name);
}

}  // namespace

FatVolume::FatVolume(VolumeIo io, const std::string& name)
    : io_(std::move(io)),
      geometry_(geometry_of(io_, name)),
      table_(io_, geometry_),
      directories_(io_, geometry_, table_) {
    try {
        check_and_repair(name);
    } catch (const DosFailure&) {
        throw ImageError(ImageError::Kind::damaged, name + ": cannot be read to its end");
    }
}

bool FatVolume::holds_run(std::uint32_t cluster, std::uint32_t offset, std::size_t size) const {
    if (!table_.is_cluster(cluster)) return false;
    const std::uint64_t end = std::uint64_t{offset} + size;
    if (end <= geometry_.cluster_bytes()) return true;
    const std::uint64_t last = cluster + (end - 1) / geometry_.cluster_bytes();
    return last <= 0xFFFFFFFF && table_.is_cluster(static_cast<std::uint32_t>(last));
}

void FatVolume::read_cluster(std::uint32_t cluster, std::uint32_t offset,
                             std::span<std::uint8_t> bytes) {
    if (!holds_run(cluster, offset, bytes.size())) throw DosFailure(DosError::io_error);
    io_.read(geometry_.cluster_offset(cluster) + offset, bytes);
}

void FatVolume::write_cluster(std::uint32_t cluster, std::uint32_t offset,
                              std::span<const std::uint8_t> bytes) {
    if (!holds_run(cluster, offset, bytes.size())) throw DosFailure(DosError::io_error);
    io_.write(geometry_.cluster_offset(cluster) + offset, bytes);
}

bool FatVolume::read_fsinfo(std::uint32_t& free_count) {
    if (geometry_.fsinfo_sector == 0) return false;
    std::vector<std::uint8_t> sector(geometry_.bytes_per_sector);
    io_.read(std::uint64_t{geometry_.fsinfo_sector} * geometry_.bytes_per_sector, sector);
    if (load32(sector.data()) != fsinfo_lead_signature ||
        load32(sector.data() + 484) != fsinfo_struct_signature ||
        load32(sector.data() + 508) != fsinfo_trail_signature)
        return false;
    free_count = load32(sector.data() + fsinfo_free_count);
    return true;
}

void FatVolume::write_fsinfo(std::uint32_t free_count, std::uint32_t next_free) {
    std::array<std::uint8_t, 8> fields{};
    store32(fields.data(), free_count);
    store32(fields.data() + 4, next_free);
    io_.write(
        std::uint64_t{geometry_.fsinfo_sector} * geometry_.bytes_per_sector + fsinfo_free_count,
        fields);
}

void FatVolume::begin_change() {
    if (!has_fsinfo_ || fsinfo_unknown_) return;
    write_fsinfo(fsinfo_unknown, fsinfo_unknown);
    io_.sync();
    fsinfo_unknown_ = true;
}

void FatVolume::end_change() {
    table_.flush();
    if (has_fsinfo_) {
        write_fsinfo(table_.free_count(), table_.next_free_hint());
        fsinfo_unknown_ = false;
    }
    io_.sync();
}

void FatVolume::check_and_repair(const std::string& name) {
    const auto damaged = [&](const std::string& what) {
        return ImageError(ImageError::Kind::damaged,
                          name + ": " + what + " (fsck.fat can repair it)");
    };
    repairs_.fat_copies_made_equal = table_.mirror_first_copy();

    // Every cluster that a file or directory holds, each held once.
    std::vector<bool> held(std::size_t{geometry_.cluster_count} + 2, false);
    const auto hold_chain = [&](std::uint32_t first, bool directory) {
        std::uint32_t cluster = first;
        while (cluster != 0) {
            if (!table_.is_cluster(cluster))
                throw damaged("a chain of clusters leads outside the FAT");
            if (held[cluster])
                throw damaged(directory ? "a directory loops, or shares clusters"
                                        : "a chain of clusters loops, or is shared");
            held[cluster] = true;
            const std::uint32_t link = table_.link(cluster);
            if (link == FatTable::end_of_chain) break;
            if (!table_.is_cluster(link))
                throw damaged("a chain of clusters leads outside the FAT");
            cluster = link;
        }
    };
    std::vector<DirectoryRef> pending{directories_.root()};
    if (is_fat32()) hold_chain(geometry_.root_cluster, true);
    while (!pending.empty()) {
        const DirectoryRef directory = pending.back();
        pending.pop_back();
        directories_.for_each(directory, [&](const EntrySlot& slot) {
            const FatEntry& entry = slot.entry;
            if (entry.is_dot() || entry.is_volume_label()) return true;
            const std::uint32_t first = entry.first_cluster(is_fat32());
            if (entry.is_directory()) {
                if (first == 0) throw damaged("a directory has no cluster");
                hold_chain(first, true);
                pending.push_back(DirectoryRef{first});
            } else {
                hold_chain(first, false);
            }
            return true;
        });
    }
    for (std::uint32_t cluster = 2; cluster <= geometry_.last_cluster(); ++cluster) {
        const std::uint32_t link = table_.link(cluster);
        if (held[cluster] || link == FatTable::free_cluster || link == FatTable::bad_cluster)
            continue;
        table_.set_link(cluster, FatTable::free_cluster);
        ++repairs_.lost_clusters_freed;
    }
    table_.count_free();
    std::uint32_t recorded = 0;
    has_fsinfo_ = is_fat32() && read_fsinfo(recorded);
    if (has_fsinfo_ && recorded != table_.free_count() && recorded != fsinfo_unknown)
        repairs_.fsinfo_corrected = true;
    if (has_fsinfo_ && recorded == fsinfo_unknown) fsinfo_unknown_ = true;
    if (repairs_.lost_clusters_freed > 0 || repairs_.fsinfo_corrected || fsinfo_unknown_)
        end_change();
    else if (repairs_.fat_copies_made_equal)
        io_.sync();
}

}  // namespace tarno::machine
