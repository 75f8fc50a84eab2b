#pragma once
// The BIOS data area at 0040:0000, where the BIOS keeps what it found at
// start-up and the keyboard's state. The offsets are the PC's own; the program
// reads them through the console (console/bios_data_area.h).

#include <cstdint>

namespace tarno::machine {

class MemoryImage;
struct BiosProfile;

namespace bios_data_area {

constexpr std::uint16_t segment = 0x0040;
// The equipment word. Bit 0 floppies present, 4-5 initial video mode (10
// colour 80x25, 11 monochrome 80x25), 6-7 floppies - 1; in its high byte, the
// ports: 9-11 serial ports, 12 game port, 14-15 parallel ports.
constexpr std::uint16_t equipment = 0x10;
constexpr std::uint16_t equipment_ports = 0x11;
constexpr std::uint16_t memory_size_kb = 0x13;  // a word
constexpr std::uint16_t shift_flags = 0x17;
constexpr std::uint16_t shift_flags_2 = 0x18;
constexpr std::uint16_t hard_disks = 0x75;
constexpr std::uint16_t keyboard_status = 0x96;

constexpr std::uint8_t num_lock_on = 0x20;        // in shift_flags, as a BIOS leaves it
constexpr std::uint8_t enhanced_keyboard = 0x10;  // in keyboard_status: 101/102 keys

}  // namespace bios_data_area

// Fills the data area as the BIOS of the profile's machine leaves it after
// start-up.
void build_bios_data_area(MemoryImage& memory, const BiosProfile& bios);

}  // namespace tarno::machine
