#pragma once
// A host whose file calls fail on cue: a disk that fills up, a device that
// fails, a file system that refuses to open, a process out of file handles,
// whoever runs the tests (root included).

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "machine/host/host_calls.h"

namespace tarno::testing {

class FaultyHost : public machine::HostCalls {
public:
    // The writes to files whose names (the last part of a path) start with
    // `name` (every file when it is empty) fail with `error` from the `nth` such write on. A
    // failing write first writes half its bytes, as a disk does that fills up meanwhile.
    void fail_writes(int error, std::string name = {}, int nth = 1) {
        write_fault_ = Fault{error, std::move(name), nth};
    }
    // The opens of entries whose names start with `name` (every open when it is
    // empty) fail with `error` from the `nth` such open on.
    void fail_opens(int error, std::string name = {}, int nth = 1) {
        open_fault_ = Fault{error, std::move(name), nth};
    }
    void fail_syncs(int error) { sync_error_ = error; }

    int open_at(int folder, const char* path, int flags, mode_t mode) override {
        const std::string name = std::filesystem::path(path).filename().string();
        if (open_fault_.strikes(name)) {
            errno = open_fault_.error;
            return -1;
        }
        const int descriptor = HostCalls::open_at(folder, path, flags, mode);
        if (descriptor >= 0) names_[descriptor] = name;
        return descriptor;
    }
    int write_all(int descriptor, const void* bytes, std::size_t count) override {
        if (!write_fault_.strikes(names_[descriptor])) {
            return HostCalls::write_all(descriptor, bytes, count);
        }
        if (const int error = HostCalls::write_all(descriptor, bytes, count / 2)) return error;
        return write_fault_.error;
    }
    int sync(int descriptor) override {
        if (sync_error_ == 0) return HostCalls::sync(descriptor);
        errno = sync_error_;
        return -1;
    }

private:
    struct Fault {
        int error = 0;
        std::string name;
        int nth = 1;
        int seen = 0;
        bool strikes(const std::string& entry) {
            if (error == 0 || !entry.starts_with(name)) return false;
            return ++seen >= nth;
        }
    };
    Fault write_fault_;
    Fault open_fault_;
    int sync_error_ = 0;
    std::map<int, std::string> names_;  // what each descriptor was opened as
};

}  // namespace tarno::testing
