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
            return O_RDWR | O_CREAT | O_TRUNC;
        case FileAccess::append:
            return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

}  // namespace

HostFile::HostFile(const std::filesystem::path& path, FileAccess access) {
    // Non-blocking only for the open itself, so that a named pipe cannot hang
    // it; anything but a regular file is then refused.
    descriptor_ = ::open(path.c_str(), open_flags(access) | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor_ < 0) fail();
    struct stat status {};
    const bool regular = ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (!regular || flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw DosFailure(DosError::access_denied);
    }
    if (access == FileAccess::append) seek(size());
}

HostFile::~HostFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t HostFile::read(std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail();
    }
}

void HostFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            fail();
        }
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
}

std::uint64_t HostFile::size() {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) fail();
    return static_cast<std::uint64_t>(status.st_size);
}

void HostFile::seek(std::uint64_t position) {
    if (::lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) < 0) fail();
}

void HostFile::truncate(std::uint64_t length) {
    if (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0) fail();
}

void HostFile::flush() {}

}  // namespace tarno::machine
