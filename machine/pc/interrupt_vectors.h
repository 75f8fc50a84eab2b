#pragma once
// The interrupt vector table at 0000:0000: for each of the 256 interrupts the
// far address of its handler.

#include <cstdint>

#include "machine/pc/memory_image.h"

namespace tarno::machine {

struct FarAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// Points every vector at an IRET in the ROM, as a BIOS does for the
// interrupts it has no handler for.
void fill_vector_table(MemoryImage& memory);
void set_vector(MemoryImage& memory, std::uint8_t number, FarAddress handler);
FarAddress vector_of(const MemoryImage& memory, std::uint8_t number);

}  // namespace tarno::machine
