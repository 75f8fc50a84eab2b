#pragma once
// Reads and writes inside one volume of an open image, and nowhere else: every
// access is checked against the volume's bounds before it reaches the host.
// Nothing is written to an image opened read-only (write_protected), nor to
// one whose path no longer names the file that was opened (not_ready): a file
// renamed over it meanwhile is another disk. Before the first change, the
// owner's hook runs once (the repairs that only a run that writes makes).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "machine/dos/fat/volume_location.h"
#include "machine/host/file_descriptor.h"
#include "machine/host/host_calls.h"

namespace tarno::machine {

class VolumeIo {
public:
    // `path` is where the image was opened from; `writable` whether it was
    // opened for writing. Writes and syncs go through `host`.
    VolumeIo(FileDescriptor image, VolumeLocation location, std::filesystem::path path,
             bool writable, HostCalls& host = real_host());

    // Offsets are from the volume's start. An access past its end, and a host
    // failure, throw DosFailure.
    void read(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    // The same through a window of the 64 KiB around `offset`, for small
    // reads that sweep the disk in its order, such as a walk of every
    // directory by cluster: each block is read once. Writes keep it true.
    void read_ahead(std::uint64_t offset, std::span<std::uint8_t> bytes);
    void write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Brings what was written to the host's disk (fdatasync): the steps of an
    // update reach the disk in their order.
    void sync();

    // Called before anything of the volume changes, in memory or on the disk:
    // the first time, throws DosFailure when the image may not be written, and
    // runs the hook. Each write checks again.
    void prepare_change();
    void before_first_change(std::function<void()> hook) { first_change_ = std::move(hook); }
    bool writable() const { return writable_; }

    std::uint64_t length() const { return location_.length; }
    int descriptor() const { return image_.get(); }

private:
    void check(std::uint64_t offset, std::size_t count) const;
    // Throws DosFailure unless a write may reach the image at its path.
    void check_may_write() const;

    FileDescriptor image_;
    VolumeLocation location_;
    std::vector<std::uint8_t> window_;  // the volume's bytes from window_offset_
    std::uint64_t window_offset_ = 0;
    std::filesystem::path path_;
    bool writable_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::function<void()> first_change_;
    bool changing_ = false;
    HostCalls* host_;
};

}  // namespace tarno::machine
