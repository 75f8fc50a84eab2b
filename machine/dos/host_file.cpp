#include "machine/dos/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "machine/dos/dos_error.h"

namespace tarno::machine {

namespace {

[[noreturn]] void fail() {
    throw DosFailure(dos_error_from_errno(errno));
}

int open_flags(FileAccess access) {
    switch (access) {
        case FileAccess::read:
            return O_RDONLY;
        case FileAccess::write:
            return O_RDWR | O_CREAT;  // emptied once it is known to be ours to write
        case FileAccess::append:
            return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

}  // namespace

// Non-blocking only for the open itself, so that a named pipe cannot hang it;
// anything but a regular file is then refused. A link, also one put in place
// after the folder was listed, is refused by O_NOFOLLOW (ELOOP). A file with
// another hard link is not written in place: the other name may lie outside
// the drive.
HostFile::HostFile(const HostFolder& folder, const std::string& name, FileAccess access)
    : host_(folder.host()),
      descriptor_(host_.open_at(folder.descriptor(), name.c_str(),
                                open_flags(access) | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666)) {
    if (!descriptor_.is_open()) fail();
    struct stat status {};
    const bool regular = ::fstat(descriptor_.get(), &status) == 0 && S_ISREG(status.st_mode);
    const int flags = ::fcntl(descriptor_.get(), F_GETFL);
    const bool shared = access != FileAccess::read && status.st_nlink > 1;
    if (!regular || shared || flags < 0 ||
        ::fcntl(descriptor_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw DosFailure(DosError::access_denied);
    }
    if (access == FileAccess::write) truncate(0);
    if (access == FileAccess::append) seek(size());
}

std::size_t HostFile::read(std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t got = ::read(descriptor_.get(), buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail();
    }
}

void HostFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = host_.write_all(descriptor_.get(), bytes.data(), bytes.size()))
        throw DosFailure(dos_error_from_errno(error));
}

std::uint64_t HostFile::size() {
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0) fail();
    return static_cast<std::uint64_t>(status.st_size);
}

void HostFile::seek(std::uint64_t position) {
    if (::lseek(descriptor_.get(), static_cast<off_t>(position), SEEK_SET) < 0) fail();
}

void HostFile::truncate(std::uint64_t length) {
    if (::ftruncate(descriptor_.get(), static_cast<off_t>(length)) != 0) fail();
}

void HostFile::flush() {}

std::time_t HostFile::modified() {
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0) fail();
    return status.st_mtime;
}

}  // namespace tarno::machine
