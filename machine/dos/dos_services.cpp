/*
 * Answers a DOS call by changing a copy of the caller's registers, chosen by AH, and returning it.
 * The object itself stays unchanged: the answers come from the version stored at construction and
 * from the drives and memory, which are held by reference and must outlive it.
 */
#include "machine/dos/dos_services.h"

#include "machine/pc/interrupt_vectors.h"

namespace tarno::machine {

DosServices::DosServices(const DosProfile& dos, const Drives& drives, const MemoryImage& memory)
    : version_(checked_version(dos.version, 2, 2)), drives_(drives), memory_(memory) {}

Registers DosServices::call(Registers registers) const {
    switch (high_byte(registers.ax)) {
        case 0x30:  // version: AL major, AH minor; BH the OEM (FFh Microsoft)
            // Major 3 and minor 30 give AX = 1E03h.
            registers.ax = static_cast<std::uint16_t>(version_.minor << 8 | version_.major);
            registers.bx = 0xFF00;
            registers.cx = 0;
            break;
        case 0x35: {  // vector of interrupt AL in ES:BX
            const FarAddress vector = vector_of(memory_, low_byte(registers.ax));
            registers.bx = vector.offset;
            registers.es = vector.segment;
            break;
        }
        case 0x36: {  // free space of drive DL (0 the current one, 1 A:)
            const int drive_number = low_byte(registers.dx);
            const char letter = drive_number == 0 ? drives_.current_drive()
                                                  : static_cast<char>('A' + drive_number - 1);
            // Without the limit of 26, DL = 33 would become 'a', which Drives takes for drive A.
            const FreeSpace space = drive_number <= 26 && drives_.has_drive(letter)
                                        ? drives_.free_space(drive_number)
                                        : FreeSpace{};
            if (space.sectors_per_cluster == 0) {  // unknown, or its folder cannot be asked
                // AX alone reports the failure; BX, CX and DX go back as they came.
                registers.ax = 0xFFFF;
                break;
            }
            registers.ax = static_cast<std::uint16_t>(space.sectors_per_cluster);
            registers.bx = static_cast<std::uint16_t>(space.free_clusters);
            registers.cx = static_cast<std::uint16_t>(space.bytes_per_sector);
            // Overwrites the drive number the caller passed in DL.
            registers.dx = static_cast<std::uint16_t>(space.total_clusters);
            break;
        }
        default:
            break;
    }
    return registers;
}

}  // namespace tarno::machine
