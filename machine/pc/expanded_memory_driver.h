#pragma once
// The expanded-memory manager: its character device header (EMMXXXX0) low in
// memory, below the program's data, with the interrupt 67h entry; and the
// answers of its calls, taken from the profile.

#include <cstdint>

#include "machine/pc/memory_image.h"
#include "machine/pc/registers.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

constexpr std::uint8_t expanded_memory_interrupt = 0x67;

class ExpandedMemoryDriver {
public:
    // Installs the driver in `memory` and points interrupt 67h at it. Throws
    // std::invalid_argument for a malformed version.
    ExpandedMemoryDriver(const EmsProfile& profile, MemoryImage& memory);

    // Answered: functions 40h, 42h, 46h and 59h/00h; with a non-zero status
    // every call answers only that status in AH. Other functions give the
    // registers back unchanged.
    Registers call(Registers registers);

private:
    const EmsProfile& profile_;
    MemoryImage& memory_;
    std::uint8_t version_bcd_;
};

// Without a manager the vector is empty, so its "header" is the vector table
// itself and carries no driver name.
void leave_out_expanded_memory(MemoryImage& memory);

}  // namespace tarno::machine
