#pragma once
// F4: what the machine has, from the BIOS data area and a DOS and a BIOS
// call, then the capacity lines of as many drives as the user asks for and
// the expanded memory lines.

#include <cstdint>
#include <string>

#include "console/console.h"

namespace tarno::info {

// The figures the report reads from the BIOS data area at segment 0040h.
struct HardwareFigures {
    int memory_kb = 0;
    int floppy_drives = 0;
    bool monochrome = false;
    int hard_disks = 0;
    int parallel_ports = 0;
    int serial_ports = 0;
    int game_ports = 0;
};

HardwareFigures read_hardware_figures(console::Console& console);

// The DOS version call's AX as the report shows it: major text, ".", minor
// text (6.22 gives " 6. 22").
std::string dos_version_text(std::uint16_t ax);

// The last drive number an answer to the drive question asks for: a digit
// key's digit plus 2; any other key counts as 0.
int last_drive_asked(const std::string& key);

void show_hardware(console::Console& console);

}  // namespace tarno::info
