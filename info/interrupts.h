#pragma once
// The software interrupts and functions the reports ask of DOS, the BIOS and
// the expanded memory manager, as the AX values that select them.

#include <cstdint>

namespace tarno::info {

inline constexpr int keyboard_interrupt = 0x16;
inline constexpr int dos_interrupt = 0x21;
inline constexpr int ems_interrupt = 0x67;

inline constexpr std::uint16_t dos_version_call = 0x3000;
inline constexpr std::uint16_t dos_free_space_call = 0x3600;
inline constexpr std::uint16_t dos_ems_vector_call = 0x3500 | ems_interrupt;
inline constexpr std::uint16_t extended_shift_status_call = 0x1200;

inline constexpr std::uint16_t ems_status_call = 0x4000;
inline constexpr std::uint16_t ems_page_counts_call = 0x4200;
inline constexpr std::uint16_t ems_version_call = 0x4600;
inline constexpr std::uint16_t ems_hardware_configuration_call = 0x5900;

}  // namespace tarno::info
