#pragma once
// The BIOS keyboard service, interrupt 16h. Answered: function 12h, the
// extended shift status, which only an enhanced keyboard's BIOS has; every
// other call gives the registers back unchanged.

#include "machine/pc/memory_image.h"
#include "machine/pc/registers.h"

namespace tarno::machine {

constexpr int keyboard_interrupt = 0x16;

Registers keyboard_service(const MemoryImage& memory, bool enhanced_keyboard, Registers registers);

}  // namespace tarno::machine
