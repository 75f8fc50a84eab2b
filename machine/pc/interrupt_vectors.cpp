/*
 * Reads and writes the four-byte vectors at the bottom of memory, offset word first and segment
 * word after it.
 */
#include "machine/pc/interrupt_vectors.h"

namespace tarno::machine {

namespace {

constexpr FarAddress rom_iret{0xF000, 0xFF53};
constexpr std::uint8_t iret = 0xCF;

std::uint16_t entry_of(std::uint8_t number) {
    // Interrupt 0x67 has its entry at 0x19C.
    return static_cast<std::uint16_t>(number * 4);
}

}  // namespace

// Overwrites all 256 vectors, so it has to run before a driver such as the expanded-memory one
// sets its own.
void fill_vector_table(MemoryImage& memory) {
    memory.poke(rom_iret.segment, rom_iret.offset, iret);
    for (int number = 0; number < 256; ++number)
        set_vector(memory, static_cast<std::uint8_t>(number), rom_iret);
}

void set_vector(MemoryImage& memory, std::uint8_t number, FarAddress handler) {
    memory.poke_word(0, entry_of(number), handler.offset);
    memory.poke_word(0, static_cast<std::uint16_t>(entry_of(number) + 2), handler.segment);
}

FarAddress vector_of(const MemoryImage& memory, std::uint8_t number) {
    return {memory.peek_word(0, static_cast<std::uint16_t>(entry_of(number) + 2)),
            memory.peek_word(0, entry_of(number))};
}

}  // namespace tarno::machine
