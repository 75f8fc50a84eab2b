/*
 * Forwards each call to the host with its result unchanged, through one shared object.
 */
#include "machine/host_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include "machine/write_all.h"

namespace tarno::machine {

int HostCalls::open_at(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

int HostCalls::write_all(int descriptor, const void* bytes, std::size_t count) {
    // Qualified, since the bare name would find this member and call itself.
    return machine::write_all(descriptor, bytes, count);
}

int HostCalls::sync(int descriptor) {
    return ::fsync(descriptor);
}

HostCalls& real_host() {
    static HostCalls host;
    return host;
}

}  // namespace tarno::machine
