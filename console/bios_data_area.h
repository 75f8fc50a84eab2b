#pragma once
// The BIOS data area's offsets, for the parts of the program that read the
// machine's equipment with peek_byte.

#include "machine/pc/bios_data_area.h"

namespace tarno::console {

namespace bios_data_area = machine::bios_data_area;

}  // namespace tarno::console
