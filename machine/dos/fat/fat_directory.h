#pragma once
// The entries of FAT directories: FAT12/16's fixed root and directories that
// are cluster chains. Long-name entries are tied to the short entry they name,
// so that they go with it; a directory grows by a cluster when it is full.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "machine/dos/fat/fat_entry.h"
#include "machine/dos/fat/fat_geometry.h"
#include "machine/dos/fat/fat_table.h"
#include "machine/dos/fat/volume_io.h"

namespace tarno::machine {

// A directory by its first cluster; 0 is FAT12/16's fixed root.
struct DirectoryRef {
    std::uint32_t first_cluster = 0;
    bool operator==(const DirectoryRef&) const = default;
};

// A short entry and where it and its long-name entries lie in the volume.
struct EntrySlot {
    FatEntry entry;
    std::uint64_t position = 0;
    std::vector<std::uint64_t> long_name_positions;
};

class FatDirectories {
public:
    FatDirectories(VolumeIo& io, const FatGeometry& geometry, FatTable& table)
        : io_(io), geometry_(geometry), table_(table) {}

    DirectoryRef root() const { return DirectoryRef{geometry_.root_cluster}; }
    // The directory an entry stands for ("..", which holds 0 for the root, too).
    DirectoryRef directory_of(const FatEntry& entry) const;

    // Every short entry in use, in the directory's order, ".", ".." and the
    // volume label included, until `visit` returns false. A directory chain
    // that is damaged or longer than a directory can be is DosFailure(damaged).
    // `ahead`: through the volume's read-ahead window, for a walk of every
    // directory in the order of their clusters.
    void for_each(DirectoryRef directory, const std::function<bool(const EntrySlot&)>& visit,
                  bool ahead = false);
    std::optional<EntrySlot> find(DirectoryRef directory, const ShortName& name);

    // Where a new entry can go: a free entry, or the first of a cluster added
    // to the directory. A full fixed root, or a directory at its largest, is
    // DosFailure(directory_full), to DOS the access denied of a full root.
    std::uint64_t free_position(DirectoryRef directory);

    // One entry, in one write within one sector.
    void write(std::uint64_t position, const FatEntry& entry);
    // Marks the long-name entries free first, then the short entry, so that an
    // interruption never leaves a long name without its file.
    void remove(const EntrySlot& slot);
    // Marks the long-name entries of a slot free.
    void remove_long_name(const EntrySlot& slot);

private:
    // Calls `visit` with the position of each entry until it returns false.
    void for_each_position(DirectoryRef directory,
                           const std::function<bool(std::uint64_t, const FatEntry&)>& visit,
                           bool ahead = false);
    std::uint32_t most_clusters() const;

    VolumeIo& io_;
    const FatGeometry& geometry_;
    FatTable& table_;
};

}  // namespace tarno::machine
