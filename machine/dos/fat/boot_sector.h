#pragma once
// A FAT boot sector's fields, by their offsets from its start: its BIOS
// parameter block and the boot sector's own; the names are the FAT
// description's (BPB_BytsPerSec and so on).

#include <cstddef>

namespace tarno::machine {

constexpr std::size_t bs_jump_boot = 0;              // BS_jmpBoot, 3 bytes
constexpr std::size_t bpb_bytes_per_sector = 11;     // BPB_BytsPerSec
constexpr std::size_t bpb_sectors_per_cluster = 13;  // BPB_SecPerClus
constexpr std::size_t bpb_reserved_sectors = 14;     // BPB_RsvdSecCnt
constexpr std::size_t bpb_fat_count = 16;            // BPB_NumFATs
constexpr std::size_t bpb_root_entries = 17;         // BPB_RootEntCnt
constexpr std::size_t bpb_total_sectors_16 = 19;     // BPB_TotSec16
constexpr std::size_t bpb_media = 21;                // BPB_Media
constexpr std::size_t bpb_fat_sectors_16 = 22;       // BPB_FATSz16
constexpr std::size_t bpb_total_sectors_32 = 32;     // BPB_TotSec32
// FAT12 and FAT16 only.
constexpr std::size_t bs_file_system_type_16 = 54;  // BS_FilSysType, 8 bytes
// FAT32 only.
constexpr std::size_t bpb_fat_sectors_32 = 36;      // BPB_FATSz32
constexpr std::size_t bpb_ext_flags = 40;           // BPB_ExtFlags
constexpr std::size_t bpb_root_cluster = 44;        // BPB_RootClus
constexpr std::size_t bpb_fsinfo_sector = 48;       // BPB_FSInfo
constexpr std::size_t bs_file_system_type_32 = 82;  // BS_FilSysType, 8 bytes

}  // namespace tarno::machine
