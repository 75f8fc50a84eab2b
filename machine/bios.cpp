#include "machine/bios.h"

#include <new>
#include <stdexcept>
#include <string_view>

namespace tarno::machine {

namespace {

constexpr std::size_t memory_size = 1 << 20;

constexpr std::uint16_t bios_data_segment = 0x0040;
constexpr std::uint16_t equipment_offset = 0x10;
constexpr std::uint16_t memory_size_offset = 0x13;
constexpr std::uint16_t shift_flags_offset = 0x17;
constexpr std::uint16_t shift_flags_2_offset = 0x18;
constexpr std::uint16_t hard_disks_offset = 0x75;
constexpr std::uint16_t keyboard_status_offset = 0x96;

constexpr std::uint8_t num_lock_on = 0x20;        // as the BIOS leaves it after start-up
constexpr std::uint8_t enhanced_keyboard = 0x10;  // 101/102-key keyboard installed

// Every vector without a handler of its own points at an IRET in the ROM.
constexpr std::uint16_t rom_segment = 0xF000;
constexpr std::uint16_t rom_iret_offset = 0xFF53;
constexpr std::uint8_t iret = 0xCF;
constexpr std::uint8_t retf = 0xCB;

// The expanded-memory driver: a character device header, its two routines and
// the interrupt 67h entry, low in memory below the program's data.
constexpr std::uint16_t ems_segment = 0x0200;
constexpr std::uint16_t ems_strategy_offset = 0x12;
constexpr std::uint16_t ems_interrupt_offset = 0x13;
constexpr std::uint16_t ems_entry_offset = 0x14;
constexpr std::uint16_t ems_name_offset = 0x0A;
constexpr std::string_view ems_device_name = "EMMXXXX0";
constexpr std::uint16_t character_device_with_ioctl = 0xC000;
constexpr std::uint8_t ems_interrupt = 0x67;

constexpr std::uint16_t data_segment = 0x1000;

std::uint8_t high(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
std::uint8_t low(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint16_t with_high(std::uint16_t word, std::uint8_t value) {
    return static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
}
std::uint16_t with_low(std::uint16_t word, std::uint8_t value) {
    return static_cast<std::uint16_t>((word & 0xFF00) | value);
}

VersionNumber checked_version(const std::string& text, int major_digits, int minor_digits) {
    const std::optional<VersionNumber> version = parse_version(text, major_digits, minor_digits);
    if (!version) throw std::invalid_argument("malformed version in the profile: " + text);
    return *version;
}

}  // namespace

Bios::Bios(const Profile& profile, const Drives& drives)
    : profile_(profile),
      drives_(drives),
      dos_version_(checked_version(profile.dos.version, 2, 2)),
      memory_(static_cast<std::uint8_t*>(std::calloc(memory_size, 1))) {
    if (!memory_) throw std::bad_alloc();
    if (profile_.ems) {
        const VersionNumber version = checked_version(profile_.ems->version, 1, 1);
        ems_version_bcd_ = static_cast<std::uint8_t>(version.major << 4 | version.minor);
    }
    build_vector_table();
    build_bios_data_area();
    if (profile_.ems) build_ems_driver();
}

std::uint8_t Bios::peek(std::uint16_t segment, std::uint16_t offset) const {
    return memory_[(segment * 16u + offset) % memory_size];
}

void Bios::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    memory_[(segment * 16u + offset) % memory_size] = value;
}

// A word's second byte wraps within the segment, as on the 8086.
std::uint16_t Bios::peek_word(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(peek(segment, offset) |
                                      peek(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
}

void Bios::poke_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    poke(segment, offset, low(value));
    poke(segment, static_cast<std::uint16_t>(offset + 1), high(value));
}

std::uint16_t Bios::program_data_segment() const {
    return data_segment;
}

void Bios::build_vector_table() {
    poke(rom_segment, rom_iret_offset, iret);
    for (std::uint16_t number = 0; number < 256; ++number) {
        poke_word(0, number * 4, rom_iret_offset);
        poke_word(0, number * 4 + 2, rom_segment);
    }
    // Without a manager the vector is empty, so its "header" is the vector
    // table itself and carries no driver name.
    poke_word(0, ems_interrupt * 4, 0);
    poke_word(0, ems_interrupt * 4 + 2, 0);
}

void Bios::build_bios_data_area() {
    const BiosProfile& bios = profile_.bios;
    // Bit 0 floppies present, 4-5 initial video mode (10 colour 80x25, 11
    // monochrome 80x25), 6-7 floppies - 1, 9-11 serial ports, 12 game port,
    // 14-15 parallel ports.
    const unsigned equipment = 0x0001u | (bios.monochrome ? 0x30u : 0x20u) |
                               static_cast<unsigned>(bios.floppy_drives - 1) << 6 |
                               static_cast<unsigned>(bios.serial_ports) << 9 |
                               (bios.game_port ? 1u << 12 : 0u) |
                               static_cast<unsigned>(bios.parallel_ports) << 14;
    poke_word(bios_data_segment, equipment_offset, static_cast<std::uint16_t>(equipment));
    poke_word(bios_data_segment, memory_size_offset, static_cast<std::uint16_t>(bios.memory_kb));
    poke(bios_data_segment, shift_flags_offset, num_lock_on);
    poke(bios_data_segment, shift_flags_2_offset, 0);
    poke(bios_data_segment, hard_disks_offset, static_cast<std::uint8_t>(bios.hard_disks));
    poke(bios_data_segment, keyboard_status_offset, bios.enhanced_keyboard ? enhanced_keyboard : 0);
}

void Bios::build_ems_driver() {
    poke_word(ems_segment, 0, 0xFFFF);  // last driver in the chain
    poke_word(ems_segment, 2, 0xFFFF);
    poke_word(ems_segment, 4, character_device_with_ioctl);
    poke_word(ems_segment, 6, ems_strategy_offset);
    poke_word(ems_segment, 8, ems_interrupt_offset);
    for (std::size_t i = 0; i < ems_device_name.size(); ++i)
        poke(ems_segment, static_cast<std::uint16_t>(ems_name_offset + i),
             static_cast<std::uint8_t>(ems_device_name[i]));
    poke(ems_segment, ems_strategy_offset, retf);
    poke(ems_segment, ems_interrupt_offset, retf);
    poke(ems_segment, ems_entry_offset, iret);
    poke_word(0, ems_interrupt * 4, ems_entry_offset);
    poke_word(0, ems_interrupt * 4 + 2, ems_segment);
}

Registers Bios::interrupt(int number, Registers registers) {
    switch (number) {
        case 0x16:
            return keyboard_call(registers);
        case 0x21:
            return dos_call(registers);
        case ems_interrupt:
            return profile_.ems ? ems_call(registers) : registers;
        default:
            return registers;
    }
}

Registers Bios::dos_call(Registers registers) const {
    switch (high(registers.ax)) {
        case 0x30:  // version: AL major, AH minor; BH the OEM (FFh Microsoft)
            registers.ax = static_cast<std::uint16_t>(dos_version_.minor << 8 | dos_version_.major);
            registers.bx = 0xFF00;
            registers.cx = 0;
            break;
        case 0x35: {  // vector of interrupt AL in ES:BX
            const auto entry = static_cast<std::uint16_t>(low(registers.ax) * 4);
            registers.bx = peek_word(0, entry);
            registers.es = peek_word(0, static_cast<std::uint16_t>(entry + 2));
            break;
        }
        case 0x36: {  // free space of drive DL (0 the current one, 1 A:)
            const int drive_number = low(registers.dx);
            const char letter = drive_number == 0 ? drives_.current_drive()
                                                  : static_cast<char>('A' + drive_number - 1);
            const FreeSpace space = drive_number <= 26 && drives_.has_drive(letter)
                                        ? drives_.free_space(drive_number)
                                        : FreeSpace{};
            if (space.sectors_per_cluster == 0) {  // unknown, or its folder cannot be asked
                registers.ax = 0xFFFF;
                break;
            }
            registers.ax = static_cast<std::uint16_t>(space.sectors_per_cluster);
            registers.bx = static_cast<std::uint16_t>(space.free_clusters);
            registers.cx = static_cast<std::uint16_t>(space.bytes_per_sector);
            registers.dx = static_cast<std::uint16_t>(space.total_clusters);
            break;
        }
        default:
            break;
    }
    return registers;
}

Registers Bios::keyboard_call(Registers registers) const {
    // Only the enhanced keyboard's BIOS has the extended shift status: AL the
    // shift flags, AH the separate left/right and pressed-lock flags.
    if (high(registers.ax) != 0x12 || !profile_.bios.enhanced_keyboard) return registers;
    const std::uint8_t flags_2 = peek(bios_data_segment, shift_flags_2_offset);
    const std::uint8_t status = peek(bios_data_segment, keyboard_status_offset);
    const auto extended =
        static_cast<std::uint8_t>((flags_2 & 0x73) | (flags_2 & 0x04) << 5 | (status & 0x0C));
    registers.ax =
        static_cast<std::uint16_t>(extended << 8 | peek(bios_data_segment, shift_flags_offset));
    return registers;
}

Registers Bios::ems_call(Registers registers) {
    const EmsProfile& ems = *profile_.ems;
    const std::uint8_t function = high(registers.ax);
    if (ems.status != 0) {
        // A failing manager still tells its version in AL.
        if (function == 0x46) registers.ax = with_low(registers.ax, ems_version_bcd_);
        registers.ax = with_high(registers.ax, static_cast<std::uint8_t>(ems.status));
        return registers;
    }
    switch (function) {
        case 0x40:  // status
            registers.ax = with_high(registers.ax, 0);
            break;
        case 0x42:  // page counts: BX unallocated (nothing is allocated), DX total
            registers.ax = with_high(registers.ax, 0);
            registers.bx = static_cast<std::uint16_t>(ems.total_pages);
            registers.dx = static_cast<std::uint16_t>(ems.total_pages);
            break;
        case 0x46:  // version in BCD
            registers.ax = ems_version_bcd_;
            break;
        case 0x59:  // hardware configuration, a LIM 4.0 function
            if (low(registers.ax) != 0 || ems_version_bcd_ < 0x40) break;
            // Raw page size in paragraphs, then no alternate register sets,
            // no context save area, no DMA register sets or channel.
            poke_word(registers.es, registers.di,
                      static_cast<std::uint16_t>(ems.raw_page_paragraphs));
            for (std::uint16_t word = 1; word < 5; ++word)
                poke_word(registers.es, static_cast<std::uint16_t>(registers.di + 2 * word), 0);
            registers.ax = with_high(registers.ax, 0);
            break;
        default:
            break;
    }
    return registers;
}

}  // namespace tarno::machine
