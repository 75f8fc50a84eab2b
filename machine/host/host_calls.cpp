/*
 * Passes each file call straight on to the system or to the write loops, keeping nothing between
 * calls. Two ways of telling an error meet here: the writes return the errno value itself, the
 * other calls return -1 and leave the reason in errno.
 */
#include "machine/host/host_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "machine/host/write_all.h"

namespace tarno::machine {

int HostCalls::open_at(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

int HostCalls::write_all(int descriptor, const void* bytes, std::size_t count) {
    // The qualified name picks the free function; a bare write_all would find this member first
    // and call itself without end.
    return machine::write_all(descriptor, bytes, count);
}

int HostCalls::write_at(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    return write_all_at(descriptor, bytes, count, static_cast<std::uint64_t>(offset));
}

int HostCalls::sync(int descriptor) {
    return ::fsync(descriptor);
}

int HostCalls::data_sync(int descriptor) {
    return ::fdatasync(descriptor);
}

int HostCalls::rename_at(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) {
    // Only a caller that passes flags depends on the kernel and the file system supporting
    // renameat2.
    if (flags == 0) return ::renameat(from_folder, from, to_folder, to);
    return ::renameat2(from_folder, from, to_folder, to, flags);
}

int HostCalls::link_at(int from_folder, const char* from, int to_folder, const char* to) {
    return ::linkat(from_folder, from, to_folder, to, 0);
}

int HostCalls::unlink_at(int folder, const char* name) {
    // With flags 0 a directory is refused, not removed.
    return ::unlinkat(folder, name, 0);
}

HostCalls& real_host() {
    static HostCalls host;
    return host;
}

}  // namespace tarno::machine
