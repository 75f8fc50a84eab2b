#pragma once
// The PC's memory and firmware: a 1 MiB memory image with the interrupt vector
// table, the BIOS data area and the expanded-memory driver's header built from
// the profile; the interrupt services answered from the profile; and an
// interpreter of the few 8086 instructions the program calls.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "machine/dos/drives.h"
#include "machine/profile.h"

namespace tarno::machine {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
    std::uint16_t ds = 0, es = 0;
    bool operator==(const Registers&) const = default;
};

class Bios {
public:
    // Throws std::invalid_argument for a profile whose versions are malformed
    // (the profile reader never gives one).
    Bios(const Profile& profile, const Drives& drives);

    std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const;
    void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    // The segment of the program's own data, clear of the BIOS and DOS areas.
    std::uint16_t program_data_segment() const;
    // Issues software interrupt `number`. Answered: 21h functions 30h, 35h,
    // 36h; 16h function 12h (enhanced keyboard only); 67h functions 40h, 42h,
    // 46h and 59h/00h (with an expanded-memory manager; with a non-zero status
    // every 67h call answers only that status in AH). Every other interrupt or
    // function gives the registers back unchanged.
    Registers interrupt(int number, Registers registers);
    // Runs machine code at segment:offset with DS at the program's data
    // segment: MOV AX,imm16; MOV DS,AX; MOV word [disp16],imm16; JMP far;
    // RETF (returns). Reaching FFFF:0000 throws MachineReset; an instruction it
    // does not know, or code that runs on without end, throws std::logic_error.
    void execute(std::uint16_t segment, std::uint16_t offset);

private:
    std::uint16_t peek_word(std::uint16_t segment, std::uint16_t offset) const;
    void poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
    void build_vector_table();
    void build_bios_data_area();
    void build_ems_driver();
    Registers dos_call(Registers registers) const;
    Registers keyboard_call(Registers registers) const;
    Registers ems_call(Registers registers);

    const Profile& profile_;
    const Drives& drives_;
    VersionNumber dos_version_;
    std::uint8_t ems_version_bcd_ = 0;
    // Zeroed by the host as pages are first touched: most of the megabyte is
    // never looked at, so it costs neither start-up time nor resident memory.
    struct FreeMemory {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], FreeMemory> memory_;
};

}  // namespace tarno::machine
