#pragma once
// One Tarno run at a time changes a machine. The lock is between Tarno runs
// only, and never stops an emulator: on a start-up drive that is a host folder
// it is a flock(2) on that folder, which no emulator takes on a folder; on one
// that is an image, an open file description lock on one byte far past the
// end of any image (image_lock.h leaves that byte out of the image's own lock,
// and emulators lock only the first bytes). Both sit on what the drive is on
// the host, not on a path, so every run of one machine meets the same lock,
// whichever profile path or symbolic link it came through.

#include <sys/types.h>

#include <optional>
#include <variant>

#include "machine/host/file_descriptor.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

// Held until it goes (or the process ends, however it ends).
class MachineLock {
public:
    explicit MachineLock(FileDescriptor held) : held_(std::move(held)) {}

private:
    FileDescriptor held_;
};

// Another run holds the lock; its pid where the host tells it.
struct MachineInUse {
    std::optional<pid_t> holder;
};

// Takes the lock of the machine whose start-up files lie on the profile's
// drive C: (the current directory's drive on a machine without one), without
// waiting. A drive that cannot be opened gets no lock here: opening the
// machine then fails with its own message.
std::variant<MachineLock, MachineInUse> take_machine_lock(const Profile& profile);

}  // namespace tarno::machine
