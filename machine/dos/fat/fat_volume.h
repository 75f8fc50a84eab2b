#pragma once
// One FAT file system inside an image, opened: its geometry, table and
// directories over the volume's bytes, FAT32's FSInfo kept true, and the
// check made when it is opened, which only reads: a damaged file system is
// refused and left as it was. What a sound one needs put right (FAT copies
// that differ, a wrong FSInfo, chains an interrupted update of ours left in
// use) is put right just before the first change, so a run that writes
// nothing leaves the image as it found it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/fat/fat_directory.h"
#include "machine/dos/fat/fat_geometry.h"
#include "machine/dos/fat/fat_table.h"
#include "machine/dos/fat/volume_io.h"

namespace tarno::machine {

// What the check at open found, and what the first change put right.
struct VolumeRepairs {
    std::uint32_t lost_clusters = 0;  // in use, held by no file or directory
    std::uint32_t lost_clusters_freed = 0;
    bool fat_copies_made_equal = false;
    bool fsinfo_corrected = false;
};

class FatVolume {
public:
    // Reads the boot sector and checks the whole file system, reading only.
    // Throws ImageError (damaged) for one whose structures contradict
    // themselves: FAT copies that do not start where the boot sector puts
    // them, chains that loop, cross or leave the FAT, directories that loop.
    FatVolume(VolumeIo io, const std::string& name);
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    const FatGeometry& geometry() const { return geometry_; }
    FatTable& table() { return table_; }
    FatDirectories& directories() { return directories_; }
    VolumeIo& io() { return io_; }
    const VolumeRepairs& repairs() const { return repairs_; }
    bool is_fat32() const { return geometry_.type == FatType::fat32; }

    // The first clusters of chains an interrupted update of ours may have
    // left in use: those of them that no file or directory holds are freed
    // with the repairs, before the first change. Other lost clusters stay as
    // they are (fsck.fat may recover them).
    void free_left_over_chains(std::span<const std::uint32_t> first_clusters);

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
    void check(const std::string& name);
    void check_fat_copies(const std::string& name);
    // The repairs, run once before the first change.
    void repair();
    void write_fsinfo(std::uint32_t free_count, std::uint32_t next_free);
    bool read_fsinfo(std::uint32_t& free_count);

    VolumeIo io_;
    FatGeometry geometry_;
    FatTable table_;
    FatDirectories directories_;
    VolumeRepairs repairs_;
    // Which clusters a file or directory holds, kept while lost ones are.
    std::vector<bool> held_;
    std::vector<std::uint32_t> left_over_chains_;
    bool has_fsinfo_ = false;
    std::uint32_t fsinfo_free_count_ = 0;  // as written on the disk
    bool fsinfo_unknown_ = false;          // as written on the disk
};

}  // namespace tarno::machine
