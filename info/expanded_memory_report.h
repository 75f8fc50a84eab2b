#pragma once
// The expanded memory lines of the hardware report: whether a LIM EMS manager
// is loaded on interrupt 67h and, if so, its status, version, pages and raw
// page size.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tarno::info {

// The manager's version as the report shows it: the first and last
// hexadecimal digits of AX around a point (0040h gives 4.0, 8440h 8.0).
std::string ems_version_text(std::uint16_t ax);

// The decimal number a version text starts with: digits, optionally a point
// and more digits; 0 when it starts with no digit.
double version_value(std::string_view text);

// Total pages of 16 KB in whole megabytes.
std::uint32_t total_megabytes(std::uint16_t total_pages);

// A raw page of this many 16-byte paragraphs in whole KB.
std::uint32_t raw_page_kilobytes(std::uint16_t paragraphs);

// Prints at the cursor, starting at column 1 of a fresh row in light cyan on
// blue.
void show_expanded_memory(console::Console& console);

}  // namespace tarno::info
