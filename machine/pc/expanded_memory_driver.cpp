/*
 * Lays out an expanded-memory driver in the PC's memory and answers its calls from the profile.
 * The constructor writes the device header and points the interrupt at it; the code there only
 * returns, and the answers come from call, which takes the registers by value and gives back a
 * changed copy. No pages are ever allocated.
 */
#include "machine/pc/expanded_memory_driver.h"

#include <string_view>

#include "machine/pc/interrupt_vectors.h"

namespace tarno::machine {

namespace {

constexpr std::uint16_t driver_segment = 0x0200;
constexpr std::uint16_t name_offset = 0x0A;
// Follows the name directly: eight characters from 0x0A end at 0x11.
constexpr std::uint16_t strategy_offset = 0x12;
constexpr std::uint16_t interrupt_offset = 0x13;
constexpr std::uint16_t entry_offset = 0x14;
constexpr std::string_view device_name = "EMMXXXX0";
constexpr std::uint16_t character_device_with_ioctl = 0xC000;
constexpr std::uint8_t iret = 0xCF;
constexpr std::uint8_t retf = 0xCB;

std::uint8_t version_in_bcd(const std::string& text) {
    const VersionNumber version = checked_version(text, 1, 1);
    // One digit in each half of the byte: version 3.2 becomes 0x32.
    return static_cast<std::uint8_t>(version.major << 4 | version.minor);
}

}  // namespace

// Keeps references to the profile and the memory, so both must outlive the driver.
ExpandedMemoryDriver::ExpandedMemoryDriver(const EmsProfile& profile, MemoryImage& memory)
    : profile_(profile), memory_(memory), version_bcd_(version_in_bcd(profile.version)) {
    memory_.poke_word(driver_segment, 0, 0xFFFF);  // last driver in the chain
    memory_.poke_word(driver_segment, 2, 0xFFFF);
    memory_.poke_word(driver_segment, 4, character_device_with_ioctl);
    memory_.poke_word(driver_segment, 6, strategy_offset);
    memory_.poke_word(driver_segment, 8, interrupt_offset);
    for (std::size_t i = 0; i < device_name.size(); ++i)
        memory_.poke(driver_segment, static_cast<std::uint16_t>(name_offset + i),
                     static_cast<std::uint8_t>(device_name[i]));
    memory_.poke(driver_segment, strategy_offset, retf);
    memory_.poke(driver_segment, interrupt_offset, retf);
    memory_.poke(driver_segment, entry_offset, iret);
    // The vector has the header's segment, so a program that takes the segment from the vector
    // finds the device name at offset 0x0A.
    set_vector(memory_, expanded_memory_interrupt, {driver_segment, entry_offset});
}

Registers ExpandedMemoryDriver::call(Registers registers) {
    const std::uint8_t function = high_byte(registers.ax);
    if (profile_.status != 0) {
        // A failing manager still tells its version in AL.
        if (function == 0x46) registers.ax = with_low_byte(registers.ax, version_bcd_);
        registers.ax = with_high_byte(registers.ax, static_cast<std::uint8_t>(profile_.status));
        return registers;
    }
    switch (function) {
        case 0x40:  // status
            registers.ax = with_high_byte(registers.ax, 0);
            break;
        case 0x42:  // page counts: BX unallocated (nothing is allocated), DX total
            registers.ax = with_high_byte(registers.ax, 0);
            registers.bx = static_cast<std::uint16_t>(profile_.total_pages);
            registers.dx = static_cast<std::uint16_t>(profile_.total_pages);
            break;
        case 0x46:  // version in BCD
            // Sets the whole of AX: the version in AL and 0, success, in AH.
            registers.ax = version_bcd_;
            break;
        case 0x59:  // hardware configuration, a LIM 4.0 function
            // Another subfunction, or a version below 4.0 such as 0x32, leaves the registers as
            // they came, with AH still 0x59.
            if (low_byte(registers.ax) != 0 || version_bcd_ < 0x40) break;
            // Raw page size in paragraphs, then no alternate register sets,
            // no context save area, no DMA register sets or channel.
            memory_.poke_word(registers.es, registers.di,
                              static_cast<std::uint16_t>(profile_.raw_page_paragraphs));
            // Fills the words at DI+2 to DI+8, which with the first make a ten-byte answer.
            for (std::uint16_t word = 1; word < 5; ++word)
                memory_.poke_word(registers.es, static_cast<std::uint16_t>(registers.di + 2 * word),
                                  0);
            registers.ax = with_high_byte(registers.ax, 0);
            break;
        default:
            break;
    }
    return registers;
}

void leave_out_expanded_memory(MemoryImage& memory) {
    set_vector(memory, expanded_memory_interrupt, {0, 0});
}

}  // namespace tarno::machine
