#pragma once
// The host's file calls that a full disk, a failing device, a refusing file
// system or a lack of file handles can fail: opening, writing, syncing, and the
// renames and removals that put a switch's files in place. The
// drives (an image's writes and syncs too) and the printer make them through
// one HostCalls, so that tests can make the host fail on cue; the machine's
// own is the host itself.

#include <sys/types.h>

#include <cstddef>

namespace tarno::machine {

class HostCalls {
public:
    virtual ~HostCalls() = default;
    // openat(2): a descriptor, or -1 with errno set.
    virtual int open_at(int folder, const char* name, int flags, mode_t mode = 0);
    // Writes every byte: 0, or the errno of the write that failed.
    virtual int write_all(int descriptor, const void* bytes, std::size_t count);
    // Writes every byte at `offset` (pwrite(2)): 0, or the errno of the
    // write that failed.
    virtual int write_at(int descriptor, const void* bytes, std::size_t count, off_t offset);
    // fsync(2): 0, or -1 with errno set.
    virtual int sync(int descriptor);
    // fdatasync(2): 0, or -1 with errno set.
    virtual int data_sync(int descriptor);
    // renameat2(2) (renameat(2) for no flags): 0, or -1 with errno set.
    virtual int rename_at(int from_folder, const char* from, int to_folder, const char* to,
                          unsigned flags = 0);
    // linkat(2), links not followed: 0, or -1 with errno set.
    virtual int link_at(int from_folder, const char* from, int to_folder, const char* to);
    // unlinkat(2): 0, or -1 with errno set.
    virtual int unlink_at(int folder, const char* name);
};

// The calls of the host itself. They keep no state, so one serves every machine.
HostCalls& real_host();

}  // namespace tarno::machine
