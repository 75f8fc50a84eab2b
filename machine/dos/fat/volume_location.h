#pragma once
// Where the FAT file system of an image file lies: the whole file (a floppy or
// superfloppy image), a primary or logical partition of its master boot
// record, or a fixed VHD's raw part. Other disk formats are refused with a
// message that says how to convert them.

#include <cstdint>
#include <optional>
#include <string>

namespace tarno::machine {

struct VolumeLocation {
    std::uint64_t offset = 0;  // bytes from the start of the file
    std::uint64_t length = 0;  // bytes the volume may use
};

// `partition` 1..4 is a primary partition, 5 and up the logical drives of the
// extended partition in their chain's order; without it, the active FAT
// partition, else the first FAT one. `name` is the image as the user named it,
// for messages. Throws ImageError.
VolumeLocation locate_volume(int descriptor, const std::string& name, std::optional<int> partition);

// Whether a sector looks like a FAT boot sector rather than a master boot
// record: a jump, then a BIOS parameter block with plausible values.
bool looks_like_boot_sector(const std::uint8_t* sector);

}  // namespace tarno::machine
