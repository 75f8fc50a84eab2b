#pragma once
// The shape of a FAT file system, from its boot sector: where the FATs, the
// root directory and the clusters lie, and which of FAT12, FAT16 and FAT32 it
// is (by its cluster count, as the FAT's own description decides it, unless
// its fields are FAT32's).

#include <cstdint>
#include <string>

namespace tarno::machine {

enum class FatType { fat12, fat16, fat32 };

struct FatGeometry {
    FatType type = FatType::fat12;
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_cluster = 1;
    std::uint32_t fat_offset = 0;  // bytes from the volume's start, of the first FAT
    std::uint32_t fat_bytes = 0;   // of one FAT
    std::uint32_t fat_count = 2;
    std::uint8_t media = 0xF8;        // the media byte each FAT copy starts with
    std::uint32_t active_fat = 0;     // the copy that is read: FAT32 may name one
    bool fats_mirrored = true;        // whether a change goes to every copy
    std::uint64_t root_offset = 0;    // FAT12/16: the fixed root directory
    std::uint32_t root_entries = 0;   // FAT12/16
    std::uint32_t root_cluster = 0;   // FAT32
    std::uint32_t fsinfo_sector = 0;  // FAT32; 0 when there is none
    std::uint64_t data_offset = 0;    // of cluster 2
    std::uint32_t cluster_count = 0;  // clusters 2 .. cluster_count + 1 exist
    std::uint64_t volume_bytes = 0;   // what the boot sector says the volume holds

    std::uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
    std::uint32_t last_cluster() const { return cluster_count + 1; }
    std::uint64_t fat_copy_offset(std::uint32_t copy) const {
        return fat_offset + std::uint64_t{copy} * fat_bytes;
    }
    std::uint64_t cluster_offset(std::uint32_t cluster) const {
        return data_offset + std::uint64_t{cluster - 2} * cluster_bytes();
    }
};

// The geometry of the boot sector at the start of a volume of `volume_length`
// bytes. Throws ImageError (damaged) for a boot sector that contradicts
// itself or the volume: zero sectors per cluster, a FAT too small for the
// clusters, a file system larger than the image, and the like. `name` is the
// image as the user named it.
FatGeometry read_geometry(const std::uint8_t* boot_sector, std::uint64_t volume_length,
                          const std::string& name);

}  // namespace tarno::machine
