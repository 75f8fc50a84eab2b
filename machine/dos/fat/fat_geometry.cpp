/*
 * Reads the boot sector's fields once and derives the layout in sectors, then the FAT type from
 * the cluster count and fields, then byte offsets. The checks are interleaved with the arithmetic
 * because later steps divide by, subtract or index with what earlier ones have accepted. The first
 * contradiction throws, so a caller gets a geometry only when every check has passed.
 */
#include "machine/dos/fat/fat_geometry.h"

#include "machine/dos/fat/boot_sector.h"
#include "machine/dos/fat/fat_entry.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/little_endian.h"

namespace tarno::machine {

namespace {

// The cluster counts at which the FAT's description changes the type.
constexpr std::uint32_t fat16_least_clusters = 4085;
constexpr std::uint32_t fat32_least_clusters = 65525;
constexpr std::uint32_t fat32_most_clusters = 0x0FFFFFF5;

// BPB_ExtFlags: mirroring is off when this bit is set, and the low bits then
// name the one active FAT.
constexpr std::uint16_t ext_flags_no_mirroring = 0x80;
constexpr std::uint16_t ext_flags_active_fat = 0x0F;

bool power_of_two(std::uint32_t value) {
    // Subtracting 1 flips the lowest set bit and those below it, so the AND is 0 only when a
    // single bit was set.
    return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace

// `boot` must hold all the fields read here, as no length is checked for it. A 1.44 MB floppy
// serves as the example below: 512-byte sectors, 1 sector per cluster, 1 reserved sector, 2 FATs
// of 9 sectors, 224 root entries and 2880 sectors in all.
FatGeometry read_geometry(const std::uint8_t* boot, std::uint64_t volume_length,
                          const std::string& name) {
    const auto damaged = [&](const std::string& what) {
        return ImageError(ImageError::Kind::damaged, name + ": " + what);
    };
    FatGeometry geometry;
    geometry.bytes_per_sector = load16(boot + bpb_bytes_per_sector);
    if (!power_of_two(geometry.bytes_per_sector) || geometry.bytes_per_sector < 512 ||
        geometry.bytes_per_sector > 4096)
        throw damaged("the boot sector gives " + std::to_string(geometry.bytes_per_sector) +
                      " bytes per sector");
    geometry.sectors_per_cluster = boot[bpb_sectors_per_cluster];
    // Zero would fail the next test as well; it is caught first for a message of its own.
    if (geometry.sectors_per_cluster == 0)
        throw damaged("the boot sector gives zero sectors per cluster");
    if (!power_of_two(geometry.sectors_per_cluster))
        throw damaged("the boot sector gives " + std::to_string(geometry.sectors_per_cluster) +
                      " sectors per cluster");
    const std::uint32_t reserved = load16(boot + bpb_reserved_sectors);
    geometry.fat_count = boot[bpb_fat_count];
    // The reserved sectors include the boot sector itself, so with none the first FAT would lie on
    // top of it.
    if (reserved == 0 || geometry.fat_count == 0)
        throw damaged("the boot sector gives no reserved sectors or no FAT");
    geometry.media = boot[bpb_media];
    geometry.root_entries = load16(boot + bpb_root_entries);
    // The 16-bit field counts when it is set; a volume too large for it leaves it 0 and uses the
    // 32-bit one. The FAT size below follows the same pattern.
    const std::uint32_t total = load16(boot + bpb_total_sectors_16) != 0
                                    ? load16(boot + bpb_total_sectors_16)
                                    : load32(boot + bpb_total_sectors_32);
    const std::uint32_t fat_sectors = load16(boot + bpb_fat_sectors_16) != 0
                                          ? load16(boot + bpb_fat_sectors_16)
                                          : load32(boot + bpb_fat_sectors_32);
    if (total == 0 || fat_sectors == 0) throw damaged("the boot sector gives no size");

    // 64 bits wide, so that the products below cannot overflow 32 bits.
    const std::uint64_t sector = geometry.bytes_per_sector;
    // Rounded up to whole sectors: 224 entries of 32 bytes make 14 sectors. FAT32, with no fixed
    // root, gets 0.
    const std::uint64_t root_sectors =
        (std::uint64_t{geometry.root_entries} * directory_entry_size + sector - 1) / sector;
    const std::uint64_t data_sector =
        reserved + std::uint64_t{geometry.fat_count} * fat_sectors + root_sectors;
    // Has to come before the subtraction below, which would wrap around. The floppy's data begins
    // at sector 1 + 18 + 14 = 33.
    if (data_sector >= total) throw damaged("the boot sector leaves no room for clusters");
    // Sectors left over after the last whole cluster belong to no cluster. The floppy has 2880 -
    // 33 = 2847 clusters.
    const std::uint64_t clusters = (total - data_sector) / geometry.sectors_per_cluster;
    // The upper limit keeps last_cluster() at or below 0x0FFFFFF6, just under FAT32's bad-cluster
    // mark 0x0FFFFFF7.
    if (clusters == 0 || clusters > fat32_most_clusters)
        throw damaged("the boot sector gives " + std::to_string(clusters) + " clusters");
    geometry.cluster_count = static_cast<std::uint32_t>(clusters);
    // FAT32's fields (no fixed root, FAT size in the 32-bit field) make a
    // FAT32 also below its least count of clusters, as Linux and mkfs.fat
    // take it; otherwise the count decides.
    const bool fat32_fields = geometry.root_entries == 0 && load16(boot + bpb_fat_sectors_16) == 0;
    // 4084 clusters are still FAT12 and 4085 are FAT16; 65524 are still FAT16 and 65525 are FAT32.
    geometry.type = fat32_fields                      ? FatType::fat32
                    : clusters < fat16_least_clusters ? FatType::fat12
                    : clusters < fat32_least_clusters ? FatType::fat16
                                                      : FatType::fat32;
    // Fits in 32 bits: at most 65535 sectors of 4096 bytes.
    geometry.fat_offset = reserved * geometry.bytes_per_sector;
    if (std::uint64_t{fat_sectors} * sector > 0xFFFFFFFFu) throw damaged("the FAT is too large");
    geometry.fat_bytes = static_cast<std::uint32_t>(fat_sectors * sector);
    // For the floppy the root lies at 512 + 2 * 4608 = 9728 and the data at 33 * 512 = 16896.
    geometry.root_offset =
        geometry.fat_offset + std::uint64_t{geometry.fat_count} * geometry.fat_bytes;
    geometry.data_offset = data_sector * sector;
    geometry.volume_bytes = std::uint64_t{total} * sector;

    const std::uint64_t entry_bits = geometry.type == FatType::fat12   ? 12
                                     : geometry.type == FatType::fat16 ? 16
                                                                       : 32;
    // Two entries more than there are clusters, since entries 0 and 1 stand for none. The floppy
    // needs 2849 * 12 = 34188 bits and its FAT has 36864.
    if ((clusters + 2) * entry_bits > std::uint64_t{geometry.fat_bytes} * 8)
        throw damaged("the FAT is too small for the " + std::to_string(clusters) + " clusters");
    if (geometry.type == FatType::fat32) {
        // Reached with such fields only when the cluster count alone made the type FAT32.
        if (geometry.root_entries != 0 || load16(boot + bpb_fat_sectors_16) != 0)
            throw damaged("the boot sector mixes FAT16 and FAT32 fields");
        geometry.root_cluster = load32(boot + bpb_root_cluster);
        if (geometry.root_cluster < 2 || geometry.root_cluster > geometry.last_cluster())
            throw damaged("the root directory's cluster lies outside the FAT");
        const std::uint32_t fsinfo = load16(boot + bpb_fsinfo_sector);
        // 0 and 0xFFFF both mean no FSInfo sector. One outside the reserved sectors is ignored
        // rather than refused, and fsinfo_sector stays 0.
        if (fsinfo != 0 && fsinfo != 0xFFFF && fsinfo < reserved) geometry.fsinfo_sector = fsinfo;
        const std::uint16_t flags = load16(boot + bpb_ext_flags);
        if (flags & ext_flags_no_mirroring) {
            geometry.fats_mirrored = false;
            // Counted from 0, hence the + 1 in the message. With mirroring on, active_fat stays 0
            // and the first copy is read.
            geometry.active_fat = flags & ext_flags_active_fat;
            if (geometry.active_fat >= geometry.fat_count)
                throw damaged("the boot sector names FAT " +
                              std::to_string(geometry.active_fat + 1) + " of " +
                              std::to_string(geometry.fat_count) + " as the active one");
        }
    } else if (geometry.root_entries == 0) {
        throw damaged("the boot sector gives no root directory");
    }
    // Only a volume that is too short is refused; bytes beyond the file system are allowed.
    if (geometry.volume_bytes > volume_length)
        throw damaged("the image is truncated: its file system needs " +
                      std::to_string(geometry.volume_bytes) + " bytes, the image holds " +
                      std::to_string(volume_length));
    return geometry;
}

}  // namespace tarno::machine
