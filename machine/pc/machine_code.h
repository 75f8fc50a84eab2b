#pragma once
// The interpreter of the machine code the program calls: only the instructions
// of a warm restart, and a far return.

#include <cstdint>

#include "machine/pc/memory_image.h"

namespace tarno::machine {

// Runs machine code at segment:offset with DS at `data_segment`: MOV AX,imm16;
// MOV DS,AX; MOV word [disp16],imm16; JMP far; RETF (returns). Reaching
// FFFF:0000 throws ResetEntryReached; an instruction it does not know, or code that
// runs on without end, throws std::logic_error.
void run_machine_code(MemoryImage& memory, std::uint16_t segment, std::uint16_t offset,
                      std::uint16_t data_segment);

}  // namespace tarno::machine
