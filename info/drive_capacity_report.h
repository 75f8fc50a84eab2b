#pragma once
// One drive's line of the hardware report: capacity, bytes in use and bytes
// available from the DOS free-space call. A drive number out of range, or a
// drive DOS does not know, ends the program with a message.

#include <cstdint>

#include "console/console.h"

namespace tarno::info {

// Drive numbers as DOS counts them: 0 the default drive, 1 A:, 3 C:.
inline constexpr int first_drive_number = 0;
inline constexpr int last_drive_number = 8;

// The bytes of a drive from the free-space call's answer. The products of
// three 16-bit counts are kept exact.
struct DriveCapacity {
    std::uint64_t capacity = 0;
    std::uint64_t in_use = 0;
    std::uint64_t available = 0;
};

// From the answer's AX (sectors per cluster), BX (free clusters), CX (bytes
// per sector) and DX (total clusters).
DriveCapacity drive_capacity(const console::RegisterBlock& answer);

// Prints at the cursor in the colours in force (light cyan on blue).
void show_drive_capacity(console::Console& console, std::int16_t drive_number);

}  // namespace tarno::info
