#pragma once
// Makes a file or folder unwritable for this process for a test's duration:
// without write permission, or, for root, whom permissions do not stop,
// immutable. `applied()` is false where neither is possible.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "machine/host/file_descriptor.h"

namespace tarno::testing {

class Unwritable {
public:
    explicit Unwritable(std::filesystem::path path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            applied_ = ::chmod(path_.c_str(), 0555) == 0;
        } else {
            applied_ = set_immutable(true);
        }
    }
    ~Unwritable() {
        if (!applied_) return;
        if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0755);
        } else {
            set_immutable(false);
        }
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool applied() const { return applied_; }

private:
    bool set_immutable(bool on) const {
        const machine::FileDescriptor file(
            ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!file.is_open()) return false;
        int flags = 0;
        bool done = ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) == 0;
        return done;
    }

    std::filesystem::path path_;
    bool applied_ = false;
};

}  // namespace tarno::testing
