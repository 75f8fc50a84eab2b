/*
 * Repeats write, pwrite or pread until the whole count has moved. One loop, transfer_all, serves
 * them all: each caller hands it a step that makes a single system call from the bytes already
 * done, then reads the Transfer in its own way. A shortfall without an error is EIO for a write
 * and the end of the file for a read.
 */
#include "machine/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace tarno::machine {

namespace {

// `done` below the count with `error` 0 means that a step moved nothing.
struct Transfer {
    std::size_t done = 0;
    int error = 0;  // the errno that stopped it, or 0
};

// Calls `step(done)` (one read or write of what is left) until `count` bytes
// moved, a step failed, or a step moved nothing.
template <typename Step>
Transfer transfer_all(std::size_t count, Step step) {
    Transfer transfer;
    while (transfer.done < count) {
        const ssize_t moved = step(transfer.done);
        if (moved < 0) {
            // The interrupted call moved nothing, so the same step is repeated with `done`
            // unchanged.
            if (errno == EINTR) continue;
            transfer.error = errno;
            return transfer;
        }
        if (moved == 0) return transfer;
        // A partial transfer goes on where it stopped: if 6 of 10 bytes moved, the next step asks
        // for 4 from byte 6.
        transfer.done += static_cast<std::size_t>(moved);
    }
    return transfer;
}

// Taking nothing of a non-empty buffer would repeat without end: EIO.
int written(const Transfer& transfer, std::size_t count) {
    if (transfer.error != 0) return transfer.error;
    return transfer.done < count ? EIO : 0;
}

}  // namespace

// For a count of 0 no call is made and the result is 0, even on a bad descriptor.
int write_all(int descriptor, const void* bytes, std::size_t count) {
    const char* first = static_cast<const char*>(bytes);
    return written(transfer_all(count,
                                [&](std::size_t done) {
                                    return ::write(descriptor, first + done, count - done);
                                }),
                   count);
}

int write_all_at(int descriptor, const void* bytes, std::size_t count, std::uint64_t offset) {
    const char* first = static_cast<const char*>(bytes);
    return written(transfer_all(count,
                                [&](std::size_t done) {
                                    // `done` advances the buffer and the file offset together, so
                                    // a resumed write leaves neither a gap nor an overlap.
                                    return ::pwrite(descriptor, first + done, count - done,
                                                    static_cast<off_t>(offset + done));
                                }),
                   count);
}

int read_all_at(int descriptor, void* bytes, std::size_t count, std::uint64_t offset) {
    const ReadUpTo got = read_up_to_at(descriptor, bytes, count, offset);
    if (got.error != 0) return got.error;
    // end_of_file is negative and errno values are positive, so the two cannot be confused.
    return got.read < count ? end_of_file : 0;
}

ReadUpTo read_up_to_at(int descriptor, void* bytes, std::size_t count, std::uint64_t offset) {
    char* first = static_cast<char*>(bytes);
    const Transfer transfer = transfer_all(count, [&](std::size_t done) {
        return ::pread(descriptor, first + done, count - done, static_cast<off_t>(offset + done));
    });
    // Bytes read before an error are still counted, so both fields can be nonzero.
    return {transfer.done, transfer.error};
}

}  // namespace tarno::machine
