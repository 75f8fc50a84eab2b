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

std::string temporary_name(unsigned n) {
    return std::string(temporary_prefix) + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// Where a host gives no hard link between the two folders, the kept file is a copy.
bool without_links(int error_number) {
    return error_number == EXDEV || error_number == EPERM || error_number == EMLINK ||
           error_number == ENOTSUP || error_number == EOPNOTSUPP;
}

void copy_to_kept(const HostFolder& folder, const std::string& target, const KeptFile& keep) {
    const FileDescriptor old_file(folder.host().open_at(folder.descriptor(), target.c_str(),
                                                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!old_file.is_open()) fail(errno);
    atomic_copy(old_file.get(), keep.folder, keep.name);
}

// The file `target` of `folder` becomes the kept file too, which it replaces
// in one rename; a missing target leaves no kept file.
void keep_old_file(const HostFolder& folder, const std::string& target, const KeptFile& keep) {
    if (folder.kind(target) == EntryKind::missing) {
        if (::unlinkat(keep.folder.descriptor(), keep.name.c_str(), 0) != 0 && errno != ENOENT)
            fail(errno);
        return;
    }
    std::string link;
    for (unsigned n = 0; link.empty(); ++n) {
        const std::string name = temporary_name(n);
        if (::linkat(folder.descriptor(), target.c_str(), keep.folder.descriptor(), name.c_str(),
                     0) == 0)
            link = name;
        else if (without_links(errno))
            return copy_to_kept(folder, target, keep);
        else if (errno != EEXIST)
            fail(errno);
    }
    if (::renameat(keep.folder.descriptor(), link.c_str(), keep.folder.descriptor(),
                   keep.name.c_str()) != 0) {
        const int error_number = errno;
        ::unlinkat(keep.folder.descriptor(), link.c_str(), 0);
        fail(error_number);
    }
}

}  // namespace

// A fresh temporary file beside the target, locked while the copy runs and
// removed on every failure.
class StagedCopy::Temporary {
public:
    Temporary(const HostFolder& folder, mode_t mode) : folder_(folder) {
        for (unsigned n = 0; !file_.is_open(); ++n) {
            name_ = temporary_name(n);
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

void atomic_copy(int source, const HostFolder& folder, const std::string& target) {
    StagedCopy(source, folder.duplicate(), target).put_in_place();
}

StagedCopy::StagedCopy(int source, HostFolder folder, std::string target)
    : folder_(std::move(folder)), target_(std::move(target)) {
    struct stat source_status {};
    if (::fstat(source, &source_status) != 0) fail(errno);
    if (!S_ISREG(source_status.st_mode)) throw DosFailure(DosError::access_denied);

    mode_t mode = 0666;  // narrowed by the umask when the file is created
    const std::optional<struct stat> target_status = folder_.status(target_);
    if (target_status) {
        if (!S_ISREG(target_status->st_mode)) throw DosFailure(DosError::access_denied);
        if (::faccessat(folder_.descriptor(), target_.c_str(), W_OK, 0) != 0) fail(errno);
        mode = target_status->st_mode & 0777;
    }

    remove_left_over_temporaries(folder_);
    temporary_ = std::make_unique<Temporary>(folder_, mode);
    if (target_status) {
        // Keep the owner (only root may give a file away) and the mode, which
        // the umask must not narrow.
        if (::geteuid() == 0 &&
            ::fchown(temporary_->fd(), target_status->st_uid, target_status->st_gid) != 0)
            fail(errno);
        if (::fchmod(temporary_->fd(), mode) != 0) fail(errno);
    }
    copy_bytes(source, temporary_->fd(), folder_.host());
    const struct timespec times[2] = {{0, UTIME_NOW}, source_status.st_mtim};
    ::futimens(temporary_->fd(), times);
    if (folder_.host().sync(temporary_->fd()) != 0) fail(errno);
}

StagedCopy::~StagedCopy() = default;

void StagedCopy::put_in_place(const KeptFile* keep) {
    if (keep) keep_old_file(folder_, target_, *keep);
    temporary_->rename_to(target_);
    temporary_.reset();
    // Only for durability across a power loss; the rename itself has happened.
    ::fsync(folder_.descriptor());
    if (keep) ::fsync(keep->folder.descriptor());
}

}  // namespace tarno::machine
