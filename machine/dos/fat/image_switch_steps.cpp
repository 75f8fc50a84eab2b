/*
 * Gives the recovery of a half-done switch its single steps on an image, using the private parts
 * of ImageFileSystem. Paths are resolved by its locate, and entries and chains are then read or
 * changed directly on its volume. The caller decides the order of the steps, and must ask for
 * left-over chains to be freed before it changes anything else.
 */
#include "machine/dos/fat/image_switch_steps.h"

#include <algorithm>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_file_system.h"

namespace tarno::machine {

// The root has no entry and gives nothing, like a missing file; a missing directory on the way
// throws instead.
std::optional<FatEntry> ImageSwitchSteps::entry(std::span<const std::string> path) {
    const ImageFileSystem::Located located = files_->locate(path);
    if (!located.slot) return std::nullopt;
    return located.slot->entry;
}

bool ImageSwitchSteps::chain_holds(std::uint32_t first_cluster, const FileDigest& digest) {
    FatVolume& volume = *files_->volume_;
    const std::uint64_t cluster_bytes = volume.geometry().cluster_bytes();
    // Rounded up: 5000 bytes in clusters of 2048 take 3, and the last one is read for only 904
    // bytes.
    const std::uint64_t clusters = (digest.size + cluster_bytes - 1) / cluster_bytes;
    if (clusters == 0) return first_cluster == 0;
    std::vector<std::uint8_t> bytes(cluster_bytes);
    std::uint32_t crc = 0;
    std::uint64_t left = digest.size;
    try {
        std::uint32_t cluster = first_cluster;
        for (std::uint64_t n = 0; n < clusters; ++n) {
            if (!volume.table().is_cluster(cluster)) return false;
            const std::size_t part = static_cast<std::size_t>(std::min(left, cluster_bytes));
            volume.read_cluster(cluster, 0, std::span(bytes).first(part));
            crc = crc32(std::span(bytes).first(part), crc);
            left -= part;
            const std::uint32_t next = volume.table().next(cluster);
            // A next of 0 ends the chain and must come exactly at the last expected cluster: a
            // shorter or longer chain fails, and a looping one cannot hold the loop.
            if ((next == 0) != (n + 1 == clusters)) return false;
            cluster = next;
        }
    } catch (const DosFailure&) {
        return false;  // it runs into a free cluster or out of the FAT
    }
    return crc == digest.crc;
}

void ImageSwitchSteps::set_entry(std::span<const std::string> path,
                                 const std::optional<FatEntry>& entry) {
    const ImageFileSystem::Located located = files_->locate(path);
    FatVolume& volume = *files_->volume_;
    FatDirectories& directories = volume.directories();
    if (!entry) {
        if (located.slot) directories.remove(*located.slot);
    } else if (located.slot) {
        // The entry is written as given, its name included; only a new one takes its name from the
        // path.
        directories.write(located.slot->position, *entry);
    } else {
        volume.begin_change();  // the directory may grow
        const std::uint64_t position = directories.free_position(located.parent);
        FatEntry named = *entry;
        named.set_short_name(located.name);
        directories.write(position, named);
        volume.end_change();
    }
    volume.io().sync();
}

void ImageSwitchSteps::free_chain(std::uint32_t first_cluster) {
    if (first_cluster == 0) return;
    FatVolume& volume = *files_->volume_;
    volume.begin_change();
    volume.table().free_chain(first_cluster);
    volume.end_change();
}

void ImageSwitchSteps::free_left_over_chains(std::span<const std::uint32_t> first_clusters) {
    if (first_clusters.empty()) return;
    files_->free_left_over_chains(first_clusters);
    // The repairs run before the first change: now, even where the switch
    // has nothing else to write here.
    files_->volume_->begin_change();
    files_->volume_->end_change();
}

bool ImageSwitchSteps::is_fat32() const {
    return files_->volume_->is_fat32();
}

}  // namespace tarno::machine
