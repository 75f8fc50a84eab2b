#pragma once
// One FAT file system inside an image, opened: its geometry, table and
// directories over the volume's bytes, and FAT32's FSInfo kept true. Opening
// reads only what does not grow with the disk (the boot sector, the start of
// each FAT copy, FSInfo), so a run that only reads starts as fast on a large
// disk as on a small one; what it reads is checked as it is read. The whole
// file system is checked, reading only, just before the first change: a
// damaged one is refused with nothing written. What a sound one needs put
// right (FAT copies that differ, a wrong FSInfo, chains an interrupted update
// of ours left in use) is put right then too, so a run that writes nothing
// leaves the image as it found it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/fat/cluster_bits.h"
#include "machine/dos/fat/fat_directory.h"
#include "machine/dos/fat/fat_geometry.h"
#include "machine/dos/fat/fat_table.h"
#include "machine/dos/fat/volume_io.h"

namespace tarno::machine {

// What the check before the first change found, and what it put right.
struct VolumeRepairs {
    std::uint32_t lost_clusters = 0;  // in use, held by no file or directory
    std::uint32_t lost_clusters_freed = 0;
    bool fat_copies_made_equal = false;
    bool fsinfo_corrected = false;
};

class FatVolume {
public:
    // Reads the boot sector and checks that every FAT copy starts where it
    // puts it. Throws ImageError (damaged) when one does not.
    FatVolume(VolumeIo io, const std::string& name);
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    const FatGeometry& geometry() const { return geometry_; }
    FatTable& table() { return table_; }
    FatDirectories& directories() { return directories_; }
    VolumeIo& io() { return io_; }
    const VolumeRepairs& repairs() const { return repairs_; }
    bool is_fat32() const { return geometry_.type == FatType::fat32; }

    // The free clusters: a valid FSInfo's count until the whole file system
    // has been checked, else counted in one pass over the table.
    std::uint32_t free_count();

    // The first clusters of chains an interrupted update of ours may have
    // left in use: those of them that no file or directory holds are freed
    // with the repairs, before the first change. Other lost clusters stay as
    // they are (fsck.fat may recover them).
    void free_left_over_chains(std::span<const std::uint32_t> first_clusters);

    // Walks every directory and chain, reading only, once: before the first
    // change, or sooner when asked. DosFailure(damaged) for a file system
    // whose structures contradict themselves (chains that loop, cross or
    // leave the FAT, directories that loop or lack a cluster).
    void check();
    // Checks the whole file system and makes the repairs, once: before the
    // first change. DosFailure(damaged) for one whose structures contradict
    // themselves (chains that loop, cross or leave the FAT, directories that
    // loop or lack a cluster), DosFailure(write_protected) or (not_ready)
    // when the image may not be written.
    void prepare_change() { io_.prepare_change(); }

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
    void check_fat_copies(const std::string& name);
    bool fsinfo_count_valid() const;
    // One pass over the table: the free clusters, and with `held` (which
    // clusters files and directories hold) the lost ones.
    void count_clusters(const ClusterBits& held);
    // The repairs, run once before the first change.
    void repair();
    void write_fsinfo(std::uint32_t free_count, std::uint32_t next_free);
    bool read_fsinfo(std::uint32_t& free_count);

    VolumeIo io_;
    FatGeometry geometry_;
    FatTable table_;
    FatDirectories directories_;
    VolumeRepairs repairs_;
    // Which clusters a file or directory holds, from the check to the repairs.
    ClusterBits held_;
    bool table_read_whole_ = false;  // lost clusters counted
    std::vector<std::uint32_t> left_over_chains_;
    bool checked_ = false;
    bool free_counted_ = false;  // the table's count is exact
    bool has_fsinfo_ = false;
    std::uint32_t fsinfo_free_count_ = 0;  // as written on the disk
    std::uint32_t fsinfo_next_free_ = 0;
    bool fsinfo_unknown_ = false;  // as written on the disk
};

}  // namespace tarno::machine
