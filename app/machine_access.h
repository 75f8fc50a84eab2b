#pragma once
// Who may change a machine: one run at a time holds its lock
// (machine/machine_lock.h) from before it reads the menu file until it ends,
// and a run that takes it finishes a switch a killed run left half-done.

#include <optional>

#include "machine/dos/drives.h"
#include "machine/machine_lock.h"
#include "machine/profile/profile.h"

namespace tarno::app {

// Thrown when another run holds the machine: the line says who, status 1.
struct MachineInUse {
    std::string message;
};

// For a run that may write the machine: the lock, or MachineInUse.
machine::MachineLock lock_machine(const machine::Profile& profile);
// For a run that only reads (--list, --current), which never waits: the
// lock when it is free, nothing when another run holds it.
std::optional<machine::MachineLock> lock_machine_if_free(const machine::Profile& profile);

// The line on standard error for a switch the opening of the drives found
// half-done, if it found one.
void tell_half_done_switch(const machine::Drives& drives);

// The drives' notices on standard error, such as clusters an image's check
// found in use that no file holds: a run that writes tells them after it.
void tell_drive_notices(const machine::Drives& drives);

}  // namespace tarno::app
