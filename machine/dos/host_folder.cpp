/*
 * Looks up, lists and opens entries relative to a directory descriptor, so a host rename of a
 * parent folder does not redirect later steps. Host names reach DOS through one rule, shared by
 * dos_names() and find(): the name must be a valid DOS name, and among spellings that differ only
 * in case the first in byte order wins. Both must keep to it, or a listed entry could resolve to a
 * different file.
 */
#include "machine/dos/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"

namespace tarno::machine {

namespace {

// O_DIRECTORY makes the open itself fail for anything but a directory, so no separate check is
// needed.
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

[[noreturn]] void fail(int error_number) {
    throw DosFailure(dos_error_from_errno(error_number));
}

// Of host names that stand for one DOS name, the first in byte order is the
// entry, so the choice is stable whichever spelling a program uses. `entry` is
// empty while none is chosen.
bool is_first_in_byte_order(const std::string& name, const std::string& entry) {
    return entry.empty() || name < entry;
}

}  // namespace

std::optional<HostFolder> HostFolder::open_path(const std::filesystem::path& path,
                                                HostCalls& host) {
    FileDescriptor descriptor(host.open_at(AT_FDCWD, path.c_str(), folder_flags));
    // Every failure to open ends here, a lack of permission as much as a missing folder.
    if (!descriptor.is_open()) return std::nullopt;
    return HostFolder(std::move(descriptor), host);
}

HostFolder HostFolder::folder(const std::string& name) const {
    FileDescriptor opened(host_->open_at(descriptor(), name.c_str(), folder_flags | O_NOFOLLOW));
    if (!opened.is_open()) {
        if (errno == ELOOP) throw DosFailure(DosError::access_denied);
        if (errno == ENOENT || errno == ENOTDIR) throw DosFailure(DosError::path_not_found);
        fail(errno);
    }
    return HostFolder(std::move(opened), *host_);
}

// The copy shares its file offset with the original. That does not disturb listings, because
// names() opens the folder afresh.
HostFolder HostFolder::duplicate() const {
    FileDescriptor copy(::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!copy.is_open()) fail(errno);
    return HostFolder(std::move(copy), *host_);
}

std::vector<std::string> HostFolder::names() const {
    // The listing reads from a descriptor of its own: a directory stream owns
    // its descriptor and moves its offset.
    const int listed = host_->open_at(descriptor(), ".", folder_flags);
    if (listed < 0) fail(errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(listed), ::closedir);
    if (!stream) {
        // Saved first because close() may change errno. The descriptor is closed by hand, as no
        // stream took it over.
        const int error = errno;
        ::close(listed);
        fail(error);
    }
    std::vector<std::string> found;
    for (;;) {
        // readdir() returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") found.push_back(name);
    }
    if (errno != 0) fail(errno);
    return found;
}

std::vector<std::string> HostFolder::dos_names() const {
    std::map<std::string, std::string> entries;  // DOS name in upper case, entry
    for (std::string& name : names()) {
        if (!is_dos_name(name)) continue;
        // A new key starts with an empty string, which counts as not chosen yet. Of "readme.txt"
        // and "README.TXT" the second is kept, since capitals come first in byte order.
        std::string& entry = entries[upper_dos_name(name)];
        if (is_first_in_byte_order(name, entry)) entry = std::move(name);
    }
    std::vector<std::string> found;
    found.reserve(entries.size());
    for (auto& [key, entry] : entries) found.push_back(std::move(entry));
    // The map is ordered by upper-case key, which differs from the order of the stored names:
    // "a.txt" precedes "B.TXT" there but follows it in byte order.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> HostFolder::find(const std::string& dos_name) const {
    const std::string wanted = upper_dos_name(dos_name);
    std::string found;
    for (std::string& name : names()) {
        if (upper_dos_name(name) == wanted && is_dos_name(name) &&
            is_first_in_byte_order(name, found))
            found = std::move(name);
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::optional<struct stat> HostFolder::status(const std::string& name) const {
    struct stat result {};
    if (::fstatat(descriptor(), name.c_str(), &result, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only absence is an ordinary answer; other errors are thrown, so that kind() does not
        // report an unreadable entry as missing.
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    return result;
}

EntryKind HostFolder::kind(const std::string& name) const {
    const std::optional<struct stat> found = status(name);
    if (!found) return EntryKind::missing;
    if (S_ISREG(found->st_mode)) return EntryKind::file;
    if (S_ISDIR(found->st_mode)) return EntryKind::directory;
    if (S_ISLNK(found->st_mode)) return EntryKind::link;
    return EntryKind::other;
}

}  // namespace tarno::machine
