#pragma once
// A host that dies on cue: after a given count of file calls it is gone, as a
// killed process or a power cut leaves it, for the crash points of the tests
// of whatever changes several files together (an image's writes and syncs
// among them).

#include <cerrno>
#include <cstddef>

#include "machine/host/host_calls.h"

namespace tarno::testing {

// A host that, once armed, is gone after `calls` calls: every later call
// fails and does nothing, as if the process had been killed at that moment.
class DyingHost : public machine::HostCalls {
public:
    explicit DyingHost(int calls) : left_(calls) {}
    void arm() { armed_ = true; }
    bool died() const { return died_; }

    int open_at(int folder, const char* name, int flags, mode_t mode) override {
        return alive() ? HostCalls::open_at(folder, name, flags, mode) : -1;
    }
    int write_all(int descriptor, const void* bytes, std::size_t count) override {
        return alive() ? HostCalls::write_all(descriptor, bytes, count) : EIO;
    }
    int write_at(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
        return alive() ? HostCalls::write_at(descriptor, bytes, count, offset) : EIO;
    }
    int sync(int descriptor) override { return alive() ? HostCalls::sync(descriptor) : -1; }
    int data_sync(int descriptor) override {
        return alive() ? HostCalls::data_sync(descriptor) : -1;
    }
    int rename_at(int from_folder, const char* from, int to_folder, const char* to,
                  unsigned flags) override {
        return alive() ? HostCalls::rename_at(from_folder, from, to_folder, to, flags) : -1;
    }
    int link_at(int from_folder, const char* from, int to_folder, const char* to) override {
        return alive() ? HostCalls::link_at(from_folder, from, to_folder, to) : -1;
    }
    int unlink_at(int folder, const char* name) override {
        return alive() ? HostCalls::unlink_at(folder, name) : -1;
    }

private:
    bool alive() {
        if (!armed_) return true;
        if (left_ > 0) {
            --left_;
            return true;
        }
        died_ = true;
        errno = EIO;
        return false;
    }
    int left_;
    bool armed_ = false;
    bool died_ = false;
};

}  // namespace tarno::testing
