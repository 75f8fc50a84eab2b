#include "machine/dos/atomic_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/file_descriptor.h"

namespace tarno::machine {

namespace {

// ".tarno-copy-<pid>-<n>": the pid tells a live copy's file from a killed one's.
constexpr std::string_view temporary_prefix = ".tarno-copy-";

[[noreturn]] void fail(int error_number) {
    throw DosFailure(dos_error_from_errno(error_number));
}

// The pid in a temporary file's name; 0 when the name has none.
long pid_of_temporary(std::string_view name) {
    name.remove_prefix(temporary_prefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() + name.size() || *end != '-') return 0;
    return pid;
}

void copy_bytes(int from, int to, HostCalls& host) {
    std::array<std::uint8_t, 128 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (got == 0) return;
        if (const int error = host.write_all(to, buffer.data(), static_cast<std::size_t>(got)))
            fail(error);
    }
}

// A fresh temporary file beside the target, locked while the copy runs and
// removed on every failure.
class Temporary {
public:
    Temporary(const HostFolder& folder, mode_t mode) : folder_(folder) {
        for (unsigned n = 0; !file_.is_open(); ++n) {
            name_ = std::string(temporary_prefix) + std::to_string(::getpid()) + "-" +
                    std::to_string(n);
            file_ = FileDescriptor(
                folder_.host().open_at(folder_.descriptor(), name_.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!file_.is_open() && errno != EEXIST) fail(errno);
        }
        ::flock(file_.get(), LOCK_EX);
    }
    // Removed before it is closed, so that its lock keeps cleaners off until then.
    ~Temporary() {
        if (!name_.empty()) ::unlinkat(folder_.descriptor(), name_.c_str(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return file_.get(); }
    // Still open and locked while it is renamed, so that no cleaner takes it.
    void rename_to(const std::string& target) {
        if (::renameat(folder_.descriptor(), name_.c_str(), folder_.descriptor(), target.c_str()) !=
            0)
            fail(errno);
        name_.clear();
    }

private:
    const HostFolder& folder_;
    std::string name_;
    FileDescriptor file_;
};

}  // namespace

bool is_copy_temporary(const std::filesystem::path& name) {
    return name.filename().string().starts_with(temporary_prefix);
}

// A temporary file is left over when its copy no longer runs: its process is
// gone (or is this one, which copies one file at a time) and nobody holds the
// lock that a running copy keeps on it.
void remove_left_over_temporaries(const HostFolder& folder) {
    std::vector<std::string> names;
    try {
        names = folder.names();
    } catch (const DosFailure&) {
        return;  // a folder that cannot be listed keeps what it has
    }
    for (const std::string& name : names) {
        if (!is_copy_temporary(name)) continue;
        const long pid = pid_of_temporary(name);
        if (pid <= 0) continue;
        if (pid != ::getpid() && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            continue;
        const FileDescriptor file(folder.host().open_at(folder.descriptor(), name.c_str(),
                                                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.is_open() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        ::unlinkat(folder.descriptor(), name.c_str(), 0);
    }
}

namespace {

// The steps every copy shares: `fill` writes the new content into the
// temporary file, which is then dated `modified` and renamed over the target.
void replace_target(const HostFolder& folder, const std::string& target,
                    const std::function<void(int)>& fill, const struct timespec& modified) {
    mode_t mode = 0666;  // narrowed by the umask when the file is created
    const std::optional<struct stat> target_status = folder.status(target);
    if (target_status) {
        if (!S_ISREG(target_status->st_mode)) throw DosFailure(DosError::access_denied);
        if (::faccessat(folder.descriptor(), target.c_str(), W_OK, 0) != 0) fail(errno);
        mode = target_status->st_mode & 0777;
    }

    remove_left_over_temporaries(folder);
    Temporary temporary(folder, mode);
    if (target_status) {
        // Keep the owner (only root may give a file away) and the mode, which
        // the umask must not narrow.
        if (::geteuid() == 0 &&
            ::fchown(temporary.fd(), target_status->st_uid, target_status->st_gid) != 0)
            fail(errno);
        if (::fchmod(temporary.fd(), mode) != 0) fail(errno);
    }
    fill(temporary.fd());
    const struct timespec times[2] = {{0, UTIME_NOW}, modified};
    ::futimens(temporary.fd(), times);
    if (folder.host().sync(temporary.fd()) != 0) fail(errno);
    temporary.rename_to(target);
    // Only for durability across a power loss; the rename itself has happened.
    ::fsync(folder.descriptor());
}

}  // namespace

void atomic_copy(int source, const HostFolder& folder, const std::string& target) {
    struct stat source_status {};
    if (::fstat(source, &source_status) != 0) fail(errno);
    if (!S_ISREG(source_status.st_mode)) throw DosFailure(DosError::access_denied);
    replace_target(
        folder, target, [&](int to) { copy_bytes(source, to, folder.host()); },
        source_status.st_mtim);
}

void atomic_copy(DosFile& source, std::time_t written, const HostFolder& folder,
                 const std::string& target) {
    const auto fill = [&](int to) {
        std::vector<std::uint8_t> buffer(128 * 1024);
        source.seek(0);
        while (const std::size_t got = source.read(buffer)) {
            if (const int error = folder.host().write_all(to, buffer.data(), got)) fail(error);
        }
    };
    replace_target(folder, target, fill, {written, 0});
}

}  // namespace tarno::machine
