#pragma once
// The PC's memory and firmware: a 1 MiB memory image with the BIOS data area,
// the interrupt services answered from the profile, and an interpreter of the
// few 8086 instructions the program calls.

#include <cstdint>
#include <vector>

#include "machine/drives.h"
#include "machine/profile.h"

namespace tarno::machine {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
    std::uint16_t ds = 0, es = 0;
};

class Bios {
public:
    Bios(const Profile& profile, const Drives& drives);

    std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const;
    void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    // The segment of the program's own data.
    std::uint16_t program_data_segment() const;
    // Issues software interrupt `number`.
    Registers interrupt(int number, Registers registers);
    // Runs machine code at segment:offset. Reaching FFFF:0000 throws
    // MachineReset; an instruction it does not know throws std::logic_error.
    void execute(std::uint16_t segment, std::uint16_t offset);

private:
    const Profile& profile_;
    const Drives& drives_;
    std::vector<std::uint8_t> memory_;
};

}  // namespace tarno::machine
