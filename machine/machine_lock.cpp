#include "machine/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "machine/dos/fat/image_lock.h"

namespace tarno::machine {

namespace {

const DriveProfile* startup_drive(const Profile& profile) {
    const char current = profile.dos.current_directory.empty()
                             ? 'C'
                             : static_cast<char>(profile.dos.current_directory[0] & ~0x20);
    const DriveProfile* fallback = nullptr;
    for (const DriveProfile& drive : profile.drives) {
        if (drive.letter == 'C') return &drive;
        if (drive.letter == current) fallback = &drive;
    }
    return fallback;
}

struct flock machine_byte(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = machine_lock_offset;
    lock.l_len = 1;
    return lock;
}

// The pid of the process that holds a lock on the file, from /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 4242 08:02:1234 0 EOF"); nothing where the
// host does not tell it.
// `start`: the offset of the lock, "0" for a whole-file flock.
std::optional<pid_t> holder_of(int descriptor, const std::string& start) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, pid, which, from;
        if (!(fields >> number >> kind)) continue;
        if (kind == "->") continue;  // a waiter
        if (!(fields >> advisory >> access >> pid >> which >> from) || which != file ||
            from != start)
            continue;
        try {
            const long value = std::stol(pid);
            if (value > 0) return static_cast<pid_t>(value);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<MachineLock, MachineInUse> take_machine_lock(const Profile& profile) {
    const DriveProfile* drive = startup_drive(profile);
    if (!drive) return MachineLock(FileDescriptor());
    if (drive->image.empty()) {
        FileDescriptor folder(::open(drive->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.is_open()) return MachineLock(std::move(folder));
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) return MachineLock(std::move(folder));
        return MachineInUse{holder_of(folder.get(), "0")};
    }
    FileDescriptor image(::open(drive->image.c_str(), O_RDWR | O_CLOEXEC));
    if (!image.is_open()) return MachineLock(std::move(image));  // nobody can write it
    struct flock lock = machine_byte(F_WRLCK);
    if (::fcntl(image.get(), F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES))
        return MachineLock(std::move(image));
    // A lock that starts before the machine's byte is no Tarno's machine lock
    // but another program's on the whole image: opening the image refuses it
    // and names the holder.
    struct flock holder = machine_byte(F_WRLCK);
    if (::fcntl(image.get(), F_OFD_GETLK, &holder) == 0 && holder.l_type != F_UNLCK &&
        holder.l_start < machine_lock_offset)
        return MachineLock(FileDescriptor());
    return MachineInUse{holder_of(image.get(), std::to_string(machine_lock_offset))};
}

}  // namespace tarno::machine
