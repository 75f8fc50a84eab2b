#include "machine/dos/fat/image_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "machine/dos/fat/image_error.h"

namespace tarno::machine {

namespace {

struct flock whole_image(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = machine_lock_offset;
    return lock;
}

}  // namespace

void lock_image(int descriptor, const std::string& name, bool writable) {
    // A flock(2) lock does not meet the others: it is taken as well.
    if (::flock(descriptor, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw ImageError(ImageError::Kind::locked, name + ": in use by another program");
    struct flock lock = whole_image(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(descriptor, F_OFD_SETLK, &lock) == 0) return;
    if (errno != EAGAIN && errno != EACCES)
        throw ImageError(ImageError::Kind::host,
                         name + ": cannot be locked (" + std::strerror(errno) + ")");
    // A POSIX record lock names its process; an open file description lock
    // (QEMU's kind) belongs to no process, and its pid reads as -1.
    struct flock holder = whole_image(F_WRLCK);
    std::string who;
    if (::fcntl(descriptor, F_OFD_GETLK, &holder) == 0 && holder.l_type != F_UNLCK &&
        holder.l_pid > 0)
        who = " (pid " + std::to_string(holder.l_pid) + ")";
    throw ImageError(ImageError::Kind::locked, name + ": in use by another program" + who);
}

}  // namespace tarno::machine
