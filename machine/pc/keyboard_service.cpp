/*
 * Answers the extended shift status call from the BIOS data area and gives other calls back
 * unchanged.
 */
#include "machine/pc/keyboard_service.h"

#include "machine/pc/bios_data_area.h"

namespace tarno::machine {

Registers keyboard_service(const MemoryImage& memory, bool enhanced_keyboard, Registers registers) {
    namespace area = bios_data_area;
    // AL the shift flags, AH the separate left/right and pressed-lock flags.
    if (high_byte(registers.ax) != 0x12 || !enhanced_keyboard) return registers;
    const std::uint8_t flags_2 = memory.peek(area::segment, area::shift_flags_2);
    const std::uint8_t status = memory.peek(area::segment, area::keyboard_status);
    // Bit 2 of the second flags moves to bit 7, and bits 2 and 3 come from the keyboard status
    // instead: flags 0x04 with status 0x18 give 0x88.
    const auto extended =
        static_cast<std::uint8_t>((flags_2 & 0x73) | (flags_2 & 0x04) << 5 | (status & 0x0C));
    registers.ax =
        static_cast<std::uint16_t>(extended << 8 | memory.peek(area::segment, area::shift_flags));
    return registers;
}

}  // namespace tarno::machine
