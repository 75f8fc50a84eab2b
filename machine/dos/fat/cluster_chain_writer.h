#pragma once
// Lengthens one chain of clusters of a FAT volume, for a file's writes and
// for a staged copy: clusters are allocated after the chain's last, in the
// table in memory (the caller flushes it and decides when), and a new
// content's bytes are written to its clusters as they are allocated. What
// the writer added can be freed again, so that a failure leaves the chain as
// it was.

#include <cstdint>
#include <functional>
#include <span>

#include "machine/dos/fat/fat_volume.h"

namespace tarno::machine {

class ClusterChainWriter {
public:
    // The chain from `first` to `last`; both 0 for a chain not yet begun.
    ClusterChainWriter(FatVolume& volume, std::uint32_t first, std::uint32_t last)
        : volume_(volume), last_before_(last), first_(first), last_(last) {}

    // Adds `count` clusters at the end. Throws DosFailure (disk_full when the
    // volume has no free cluster left); what was added stays, for take_back.
    void extend(std::uint32_t count);
    // Adds the clusters `bytes` take, the chain's last cluster so far taken as
    // full, and writes `bytes` to them from their start: clusters that lie one
    // after another on the disk go in one write. When this begins the chain,
    // `on_first` is told its first cluster before anything of it reaches the
    // disk. Throws DosFailure, as extend.
    void append(std::span<const std::uint8_t> bytes,
                const std::function<void(std::uint32_t)>& on_first = {});
    // Frees every cluster the writer added, and ends the chain where it ended.
    void take_back();

    std::uint32_t first() const { return first_; }
    std::uint32_t last() const { return last_; }

private:
    // Allocates the cluster after the last.
    void add_cluster();

    FatVolume& volume_;
    std::uint32_t last_before_;  // the chain's last cluster before the writer
    std::uint32_t first_;
    std::uint32_t last_;
};

}  // namespace tarno::machine
