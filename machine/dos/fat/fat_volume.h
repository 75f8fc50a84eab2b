#pragma once
// One FAT file system inside an image, opened: its geometry, table and
// directories over the volume's bytes, FAT32's FSInfo kept true, and the
// check made when it is opened, which refuses a damaged file system and frees
// the clusters that an interrupted update left in use without a file.

#include <cstdint>
#include <string>

#include "machine/dos/fat/fat_directory.h"
#include "machine/dos/fat/fat_geometry.h"
#include "machine/dos/fat/fat_table.h"
#include "machine/dos/fat/volume_io.h"

namespace tarno::machine {

// What the check at open put right.
struct VolumeRepairs {
    std::uint32_t lost_clusters_freed = 0;
    bool fat_copies_made_equal = false;
    bool fsinfo_corrected = false;
};

class FatVolume {
public:
    // Reads the boot sector and checks the whole file system. Throws
    // ImageError (damaged) for one whose structures contradict themselves:
    // chains that loop, cross or leave the FAT, directories that loop.
    FatVolume(VolumeIo io, const std::string& name);
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    const FatGeometry& geometry() const { return geometry_; }
    FatTable& table() { return table_; }
    FatDirectories& directories() { return directories_; }
    VolumeIo& io() { return io_; }
    const VolumeRepairs& repairs() const { return repairs_; }
    bool is_fat32() const { return geometry_.type == FatType::fat32; }

    // Around every change of the table: the FSInfo free count is marked
    // unknown on the disk before the first change, and written true after the
    // last, so that an interruption never leaves a wrong count behind.
    void begin_change();
    // Flushes the table, writes FSInfo, and syncs.
    void end_change();

    // Reads or writes bytes from `offset` within `cluster`, on into the
    // clusters that follow it on the disk where the bytes run past its end:
    // a run of clusters that lie one after another goes in one call.
    void read_cluster(std::uint32_t cluster, std::uint32_t offset, std::span<std::uint8_t> bytes);
    void write_cluster(std::uint32_t cluster, std::uint32_t offset,
                       std::span<const std::uint8_t> bytes);

private:
    // Whether the bytes from `offset` in `cluster` on lie in clusters of the volume.
    bool holds_run(std::uint32_t cluster, std::uint32_t offset, std::size_t size) const;
    void check_and_repair(const std::string& name);
    void write_fsinfo(std::uint32_t free_count, std::uint32_t next_free);
    bool read_fsinfo(std::uint32_t& free_count);

    VolumeIo io_;
    FatGeometry geometry_;
    FatTable table_;
    FatDirectories directories_;
    VolumeRepairs repairs_;
    bool has_fsinfo_ = false;
    bool fsinfo_unknown_ = false;  // as written on the disk
};

}  // namespace tarno::machine
