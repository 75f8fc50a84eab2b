#pragma once
// What a later run needs to finish or take back a switch that a killed run
// left half-done on an image: a file's directory entry as it is now, whether
// a staged chain that no entry may hold yet is whole, one entry written (or
// removed) in one sector write, and the chains freed that the switch leaves
// no entry holding. The switch's record (switch_record.h) names the chains.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "machine/dos/fat/fat_entry.h"
#include "machine/dos/file_digest.h"

namespace tarno::machine {

class ImageFileSystem;

class ImageSwitchSteps {
public:
    explicit ImageSwitchSteps(ImageFileSystem& files) : files_(&files) {}

    // A file's entry; nothing when it is missing. Throws DosFailure.
    std::optional<FatEntry> entry(std::span<const std::string> path);
    // Whether the chain from `first_cluster` is one of exactly the clusters a
    // file of `digest`'s size takes and holds its bytes: a staged copy that
    // reached the disk whole. Reads only.
    bool chain_holds(std::uint32_t first_cluster, const FileDigest& digest);
    // Makes a file's entry `entry` in one sector write (a new one where the
    // file is missing), or removes it for nothing; then syncs. Throws
    // DosFailure.
    void set_entry(std::span<const std::string> path, const std::optional<FatEntry>& entry);
    // Frees a chain that no entry holds any more. Throws DosFailure.
    void free_chain(std::uint32_t first_cluster);
    // Frees the chains of these that are left in use without a file
    // (ImageFileSystem's free_left_over_chains): before the first change only.
    void free_left_over_chains(std::span<const std::uint32_t> first_clusters);
    bool is_fat32() const;

private:
    ImageFileSystem* files_;
};

}  // namespace tarno::machine
