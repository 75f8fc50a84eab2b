/*
 * Bounds, guards and carries out byte access to one volume of an open image. Offsets count from
 * the volume's start, and the volume's own offset is added only at the host call. A write passes
 * the bounds check, the check on the path and the one-time hook before it reaches the disk, then
 * patches the read-ahead window, so both ways of reading agree.
 */
#include "machine/dos/fat/volume_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "machine/dos/dos_error.h"
#include "machine/host/write_all.h"

namespace tarno::machine {

namespace {

constexpr std::uint64_t window_bytes = 65536;

}  // namespace

VolumeIo::VolumeIo(FileDescriptor image, VolumeLocation location, std::filesystem::path path,
                   bool writable, HostCalls& host)
    : image_(std::move(image)),
      location_(location),
      path_(std::move(path)),
      writable_(writable),
      host_(&host) {
    // The opened file's device and inode are kept so that check_may_write can tell whether the
    // path still names it.
    struct stat status {};
    if (::fstat(image_.get(), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

void VolumeIo::check(std::uint64_t offset, std::size_t count) const {
    // The subtraction comes after the first test, so it cannot go below zero, and a huge count
    // cannot wrap round as offset + count could.
    if (offset > location_.length || count > location_.length - offset)
        throw DosFailure(DosError::io_error);
}

void VolumeIo::check_may_write() const {
    if (!writable_) throw DosFailure(DosError::write_protected);
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0 || status.st_dev != device_ || status.st_ino != inode_)
        throw DosFailure(DosError::not_ready);  // another disk is in the drive
}

void VolumeIo::prepare_change() {
    if (changing_) return;
    check_may_write();
    changing_ = true;  // what the hook writes comes through here again
    try {
        // After success changing_ stays set, so the hook runs once; after a throw it is cleared
        // and the next change tries again.
        if (first_change_) first_change_();
    } catch (...) {
        changing_ = false;
        throw;
    }
}

void VolumeIo::read(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    check(offset, bytes.size());
    const int error =
        read_all_at(image_.get(), bytes.data(), bytes.size(), location_.offset + offset);
    if (error == end_of_file) throw DosFailure(DosError::io_error);  // the image shrank
    if (error != 0) throw DosFailure(dos_error_from_errno(error));
}

void VolumeIo::read_ahead(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    check(offset, bytes.size());
    if (bytes.size() > window_bytes / 2) return read(offset, bytes);
    if (offset < window_offset_ || offset + bytes.size() > window_offset_ + window_.size()) {
        // The aligned block around it, or from it on where it crosses the block's end.
        std::uint64_t start = offset / window_bytes * window_bytes;
        // With 1000 bytes wanted at 65000, the block from 0 ends at 65536, too early, so the
        // window starts at 65000 instead.
        if (offset + bytes.size() > start + window_bytes) start = offset;
        window_.resize(static_cast<std::size_t>(std::min(window_bytes, location_.length - start)));
        window_offset_ = start;
        try {
            read(start, window_);
        } catch (const DosFailure&) {
            // window_offset_ has already moved, so bytes left here would be served as those of the
            // new place.
            window_.clear();
            throw;
        }
    }
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(offset - window_offset_),
                bytes.size(), bytes.begin());
}

void VolumeIo::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    check(offset, bytes.size());
    // prepare_change returns early once the hook has begun, so the path is checked here for every
    // write.
    check_may_write();
    prepare_change();
    if (const int error = host_->write_at(image_.get(), bytes.data(), bytes.size(),
                                          static_cast<off_t>(location_.offset + offset))) {
        window_.clear();  // the disk may hold a part of it
        throw DosFailure(dos_error_from_errno(error));
    }
    // What the window holds of it.
    const std::uint64_t from = std::max(offset, window_offset_);
    // For 512 bytes written at 65280 and a window from 65536, the overlap is 65536 to 65792: the
    // last 256 bytes go to the window's start. An empty window gives no overlap.
    const std::uint64_t to = std::min(offset + bytes.size(), window_offset_ + window_.size());
    if (from < to)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from - offset), to - from,
                    window_.begin() + static_cast<std::ptrdiff_t>(from - window_offset_));
}

void VolumeIo::sync() {
    if (!writable_) return;  // nothing was written
    if (host_->data_sync(image_.get()) != 0) throw DosFailure(dos_error_from_errno(errno));
}

}  // namespace tarno::machine
