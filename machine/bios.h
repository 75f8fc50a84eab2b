#pragma once
// The PC's firmware and DOS as the program meets them: the memory image with
// the interrupt vector table, the BIOS data area and (with a manager) the
// expanded-memory driver built from the profile; each interrupt handed to the
// service that answers it; machine code run by the interpreter.

#include <cstdint>
#include <optional>

#include "machine/dos/dos_services.h"
#include "machine/dos/drives.h"
#include "machine/pc/expanded_memory_driver.h"
#include "machine/pc/memory_image.h"
#include "machine/pc/registers.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

class Bios {
public:
    // Throws std::invalid_argument for a profile whose versions are malformed
    // (the profile reader never gives one).
    Bios(const Profile& profile, const Drives& drives);
    Bios(const Bios&) = delete;
    Bios& operator=(const Bios&) = delete;

    std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const;
    void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    // The segment of the program's own data, clear of the BIOS and DOS areas.
    std::uint16_t program_data_segment() const;
    // Issues software interrupt `number`: 21h the DOS services, 16h the
    // keyboard service, 67h the expanded-memory driver (when there is one).
    // Every other interrupt gives the registers back unchanged.
    Registers interrupt(int number, Registers registers);
    // Runs machine code at segment:offset with DS at the program's data
    // segment (pc/machine_code.h). Reaching FFFF:0000 throws ResetEntryReached.
    void execute(std::uint16_t segment, std::uint16_t offset);

private:
    const Profile& profile_;
    MemoryImage memory_;
    DosServices dos_;
    std::optional<ExpandedMemoryDriver> ems_;
};

}  // namespace tarno::machine
