#pragma once
// The DOS services of interrupt 21h that the program calls. Answered:
// functions 30h (the version), 35h (an interrupt's vector) and 36h (a drive's
// free space); every other function gives the registers back unchanged.

#include "machine/dos/drives.h"
#include "machine/pc/memory_image.h"
#include "machine/pc/registers.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

constexpr int dos_interrupt = 0x21;

class DosServices {
public:
    // Throws std::invalid_argument for a malformed version.
    DosServices(const DosProfile& dos, const Drives& drives, const MemoryImage& memory);

    Registers call(Registers registers) const;

private:
    VersionNumber version_;
    const Drives& drives_;
    const MemoryImage& memory_;
};

}  // namespace tarno::machine
