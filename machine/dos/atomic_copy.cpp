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
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/host/file_descriptor.h"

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

// Where the host gives no hard link between the two folders, the kept file is
// a copy.
bool without_links(int error_number) {
    return error_number == EXDEV || error_number == EPERM || error_number == EMLINK ||
           error_number == ENOTSUP || error_number == EOPNOTSUPP;
}

}  // namespace

bool is_copy_temporary(const std::filesystem::path& name) {
    return name.filename().string().starts_with(temporary_prefix);
}

// A temporary file is left over when its copy no longer runs: its process is
// gone (or is this one) and nobody holds the lock that a staged copy keeps on
// it.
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
        folder.host().unlink_at(folder.descriptor(), name.c_str());
    }
}

StagedFolderCopy::StagedFolderCopy(int source, const HostFolder& folder, std::string target,
                                   std::optional<KeptFile> keep)
    : folder_(folder.duplicate()), target_(std::move(target)), keep_(std::move(keep)) {
    clean_folders();
    stage(source);
}

StagedFolderCopy::StagedFolderCopy(DosFile& source, std::time_t written, const HostFolder& folder,
                                   std::string target, std::optional<KeptFile> keep)
    : folder_(folder.duplicate()), target_(std::move(target)), keep_(std::move(keep)) {
    clean_folders();
    const auto fill = [&](int to) {
        std::vector<std::uint8_t> buffer(128 * 1024);
        source.seek(0);
        while (const std::size_t got = source.read(buffer)) {
            if (const int error = folder_.host().write_all(to, buffer.data(), got)) fail(error);
        }
    };
    stage(fill, {written, 0});
}

void StagedFolderCopy::clean_folders() {
    remove_left_over_temporaries(folder_);
    if (keep_) remove_left_over_temporaries(keep_->folder);
}

StagedFolderCopy::StagedFolderCopy(LinkTo, const HostFolder& from, const std::string& name,
                                   const HostFolder& folder, std::string target)
    : folder_(folder.duplicate()), target_(std::move(target)) {
    target_existed_ = folder_.kind(target_) != EntryKind::missing;
    for (unsigned n = 0;; ++n) {
        temporary_ = temporary_name(n);
        if (folder_.host().link_at(from.descriptor(), name.c_str(), folder_.descriptor(),
                                   temporary_.c_str()) == 0)
            return;
        if (errno == EEXIST) continue;
        const int error_number = errno;
        temporary_.clear();
        if (!without_links(error_number)) fail(error_number);
        const FileDescriptor file(from.host().open_at(from.descriptor(), name.c_str(),
                                                      O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.is_open()) fail(errno);
        stage(file.get());
        return;
    }
}

void StagedFolderCopy::stage(int source) {
    struct stat source_status {};
    if (::fstat(source, &source_status) != 0) fail(errno);
    if (!S_ISREG(source_status.st_mode)) throw DosFailure(DosError::access_denied);
    stage([&](int to) { copy_bytes(source, to, folder_.host()); }, source_status.st_mtim);
}

void StagedFolderCopy::stage(const std::function<void(int)>& fill,
                             const struct timespec& modified) {
    mode_t mode = 0666;  // narrowed by the umask when the file is created
    const std::optional<struct stat> target_status = folder_.status(target_);
    if (target_status) {
        if (!S_ISREG(target_status->st_mode)) throw DosFailure(DosError::access_denied);
        if (::faccessat(folder_.descriptor(), target_.c_str(), W_OK, 0) != 0) fail(errno);
        mode = target_status->st_mode & 0777;
        target_existed_ = true;
    }

    // A fresh temporary file, locked while the copy runs, so that no cleaner
    // takes it.
    for (unsigned n = 0; !file_.is_open(); ++n) {
        temporary_ = temporary_name(n);
        file_ = FileDescriptor(
            folder_.host().open_at(folder_.descriptor(), temporary_.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file_.is_open() && errno != EEXIST) {
            temporary_.clear();
            fail(errno);
        }
    }
    ::flock(file_.get(), LOCK_EX);
    try {
        if (target_status) {
            // Keep the owner (only root may give a file away) and the mode,
            // which the umask must not narrow.
            if (::geteuid() == 0 &&
                ::fchown(file_.get(), target_status->st_uid, target_status->st_gid) != 0)
                fail(errno);
            if (::fchmod(file_.get(), mode) != 0) fail(errno);
        }
        fill(file_.get());
        const struct timespec times[2] = {{0, UTIME_NOW}, modified};
        ::futimens(file_.get(), times);
        if (folder_.host().sync(file_.get()) != 0) fail(errno);
    } catch (const DosFailure&) {
        folder_.host().unlink_at(folder_.descriptor(), temporary_.c_str());
        throw;
    }
}

// Removed before the file is closed, so that its lock keeps cleaners off until
// then.
StagedFolderCopy::~StagedFolderCopy() {
    if ((state_ == State::staged || state_ == State::exchanged) && !temporary_.empty())
        folder_.host().unlink_at(folder_.descriptor(), temporary_.c_str());
}

// The old target is staged as the kept file's new content and put in place
// the same way, so that it can be taken back with the target.
void StagedFolderCopy::keep_old_target() {
    if (!target_existed_) {
        kept_ = removal(keep_->folder, keep_->name);
        kept_->move_away();
        return;
    }
    kept_.reset(new StagedFolderCopy(LinkTo{}, folder_, target_, keep_->folder, keep_->name));
    kept_->put_in_place();
}

std::unique_ptr<StagedFolderCopy> StagedFolderCopy::linked(const HostFolder& from,
                                                           const std::string& name,
                                                           const HostFolder& folder,
                                                           std::string target) {
    return std::unique_ptr<StagedFolderCopy>(
        new StagedFolderCopy(LinkTo{}, from, name, folder, std::move(target)));
}

std::unique_ptr<StagedFolderCopy> StagedFolderCopy::removal(const HostFolder& folder,
                                                            std::string target) {
    return std::unique_ptr<StagedFolderCopy>(
        new StagedFolderCopy(MoveAway{}, folder, std::move(target)));
}

StagedFolderCopy::StagedFolderCopy(MoveAway, const HostFolder& folder, std::string target)
    : folder_(folder.duplicate()),
      target_(std::move(target)),
      target_existed_(true),
      state_(State::to_move_away) {}

void StagedFolderCopy::move_away() {
    state_ = State::staged;
    const int descriptor = folder_.descriptor();
    HostCalls& host = folder_.host();
    for (unsigned n = 0;; ++n) {
        temporary_ = temporary_name(n);
        if (host.rename_at(descriptor, target_.c_str(), descriptor, temporary_.c_str(),
                           RENAME_NOREPLACE) == 0 ||
            ((errno == EINVAL || errno == ENOSYS) &&
             folder_.kind(temporary_) == EntryKind::missing &&
             host.rename_at(descriptor, target_.c_str(), descriptor, temporary_.c_str()) == 0)) {
            state_ = State::exchanged;
            host.sync(descriptor);
            return;
        }
        if (errno == EEXIST) continue;
        const int error_number = errno;
        temporary_.clear();
        if (error_number != ENOENT) fail(error_number);
        return;  // nothing to move away
    }
}

void StagedFolderCopy::put_in_place() {
    if (state_ == State::to_move_away) return move_away();
    if (keep_) keep_old_target();
    const int folder = folder_.descriptor();
    HostCalls& host = folder_.host();
    // Exchanged with the target, the old content stays under the temporary
    // name until this copy goes, and can be put back.
    if (host.rename_at(folder, temporary_.c_str(), folder, target_.c_str(), RENAME_EXCHANGE) == 0) {
        state_ = State::exchanged;
    } else if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) {
        const int error_number = errno;
        if (kept_) kept_->take_back();
        fail(error_number);
    } else if (host.rename_at(folder, temporary_.c_str(), folder, target_.c_str()) != 0) {
        // No target yet, or a file system that cannot exchange.
        const int error_number = errno;
        if (kept_) kept_->take_back();
        fail(error_number);
    } else {
        state_ = State::renamed;
    }
    // Only for durability across a power loss; the rename itself has happened.
    host.sync(folder);
}

bool StagedFolderCopy::take_back() {
    const int folder = folder_.descriptor();
    HostCalls& host = folder_.host();
    if (state_ == State::exchanged) {
        // A target moved away (MoveAway) is missing: then it comes back by a rename.
        if (host.rename_at(folder, temporary_.c_str(), folder, target_.c_str(), RENAME_EXCHANGE) !=
                0 &&
            (errno != ENOENT ||
             host.rename_at(folder, temporary_.c_str(), folder, target_.c_str()) != 0))
            return false;
    } else if (state_ == State::renamed && !target_existed_) {
        if (host.rename_at(folder, target_.c_str(), folder, temporary_.c_str()) != 0) return false;
    } else {
        return state_ == State::staged || state_ == State::to_move_away;
    }
    state_ = State::staged;
    return !kept_ || kept_->take_back();
}

}  // namespace tarno::machine
