#include "machine/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace tarno::machine {

int write_all(int descriptor, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t put = ::write(descriptor, next, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Taking nothing of a non-empty buffer would repeat without end.
        if (put == 0) return EIO;
        next += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}

}  // namespace tarno::machine
