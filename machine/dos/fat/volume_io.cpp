/*
 * Moves bytes between buffers and one volume of an image, adding the volume's own offset to the
 * caller's. A request that crosses the volume's end moves nothing, while a host failure midway can
 * leave part of it done.
 */
#include "machine/dos/fat/volume_io.h"

#include <unistd.h>

#include <cerrno>

#include "machine/dos/dos_error.h"

namespace tarno::machine {

void VolumeIo::check(std::uint64_t offset, std::size_t count) const {
    // Compared by subtraction, as offset + count could wrap; the first test keeps the difference
    // from going below zero. With length 1000, offset 900 and count 200 fail, since 200 > 100.
    if (offset > location_.length || count > location_.length - offset)
        throw DosFailure(DosError::io_error);
}

void VolumeIo::read(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    check(offset, bytes.size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(image_.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(location_.offset + offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw DosFailure(dos_error_from_errno(errno));
        if (got == 0) throw DosFailure(DosError::io_error);  // the image shrank
        done += static_cast<std::size_t>(got);
    }
}

void VolumeIo::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    check(offset, bytes.size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(image_.get(), bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(location_.offset + offset + done));
        if (put < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure too, or the loop might never end.
        if (put <= 0) throw DosFailure(put < 0 ? dos_error_from_errno(errno) : DosError::io_error);
        done += static_cast<std::size_t>(put);
    }
}

void VolumeIo::sync() {
    if (::fdatasync(image_.get()) != 0) throw DosFailure(dos_error_from_errno(errno));
}

}  // namespace tarno::machine
