#include "machine/dos/fat/volume_io.h"

#include <unistd.h>

#include <cerrno>

#include "machine/dos/dos_error.h"
#include "machine/host/write_all.h"

namespace tarno::machine {

void VolumeIo::check(std::uint64_t offset, std::size_t count) const {
    if (offset > location_.length || count > location_.length - offset)
        throw DosFailure(DosError::io_error);
}

void VolumeIo::read(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    check(offset, bytes.size());
    const int error =
        read_all_at(image_.get(), bytes.data(), bytes.size(), location_.offset + offset);
    if (error == end_of_file) throw DosFailure(DosError::io_error);  // the image shrank
    if (error != 0) throw DosFailure(dos_error_from_errno(error));
}

void VolumeIo::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    check(offset, bytes.size());
    const int error =
        write_all_at(image_.get(), bytes.data(), bytes.size(), location_.offset + offset);
    if (error != 0) throw DosFailure(dos_error_from_errno(error));
}

void VolumeIo::sync() {
    if (::fdatasync(image_.get()) != 0) throw DosFailure(dos_error_from_errno(errno));
}

}  // namespace tarno::machine
