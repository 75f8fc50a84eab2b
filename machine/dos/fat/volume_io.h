#pragma once
// Reads and writes inside one volume of an open image, and nowhere else: every
// access is checked against the volume's bounds before it reaches the host.

#include <cstdint>
#include <span>

#include "machine/dos/fat/volume_location.h"
#include "machine/host/file_descriptor.h"

namespace tarno::machine {

class VolumeIo {
public:
    VolumeIo(FileDescriptor image, VolumeLocation location)
        : image_(std::move(image)), location_(location) {}

    // Offsets are from the volume's start. An access past its end, and a host
    // failure, throw DosFailure.
    void read(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    void write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Brings what was written to the host's disk (fdatasync): the steps of an
    // update reach the disk in their order.
    void sync();

    std::uint64_t length() const { return location_.length; }
    int descriptor() const { return image_.get(); }

private:
    void check(std::uint64_t offset, std::size_t count) const;
    FileDescriptor image_;
    VolumeLocation location_;
};

}  // namespace tarno::machine
