#include "machine/host/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarno::machine {

FileDescriptor::~FileDescriptor() {
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

int FileDescriptor::close() {
    if (descriptor_ < 0) return 0;
    // Not retried on EINTR: on Linux the descriptor is gone either way.
    const int result = ::close(std::exchange(descriptor_, -1));
    return result == 0 ? 0 : errno;
}

}  // namespace tarno::machine
