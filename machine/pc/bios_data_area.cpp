/*
 * Writes the machine described by a BiosProfile into the data area: an equipment word packed from
 * several fields, then memory size, shift state, disk count and keyboard type.
 */
#include "machine/pc/bios_data_area.h"

#include "machine/pc/memory_image.h"
#include "machine/profile/profile.h"

namespace tarno::machine {

void build_bios_data_area(MemoryImage& memory, const BiosProfile& bios) {
    namespace area = bios_data_area;
    // The counts must fit their bits: floppies 1 to 4, serial ports 0 to 7, parallel ports 0 to 3.
    // Colour, two floppies, one serial and one parallel port give 1h + 20h + 40h + 200h + 4000h =
    // 4261h.
    const unsigned equipment = 0x0001u | (bios.monochrome ? 0x30u : 0x20u) |
                               static_cast<unsigned>(bios.floppy_drives - 1) << 6 |
                               static_cast<unsigned>(bios.serial_ports) << 9 |
                               (bios.game_port ? 1u << 12 : 0u) |
                               static_cast<unsigned>(bios.parallel_ports) << 14;
    memory.poke_word(area::segment, area::equipment, static_cast<std::uint16_t>(equipment));
    memory.poke_word(area::segment, area::memory_size_kb,
                     static_cast<std::uint16_t>(bios.memory_kb));
    memory.poke(area::segment, area::shift_flags, area::num_lock_on);
    memory.poke(area::segment, area::shift_flags_2, 0);
    memory.poke(area::segment, area::hard_disks, static_cast<std::uint8_t>(bios.hard_disks));
    memory.poke(area::segment, area::keyboard_status,
                bios.enhanced_keyboard ? area::enhanced_keyboard : 0);
}

}  // namespace tarno::machine
