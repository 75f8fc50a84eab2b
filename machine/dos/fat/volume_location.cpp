#include "machine/dos/fat/volume_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "machine/dos/fat/boot_sector.h"
#include "machine/dos/fat/image_error.h"
#include "machine/dos/fat/little_endian.h"
#include "machine/host/shell_word.h"
#include "machine/host/write_all.h"

namespace tarno::machine {

namespace {

constexpr std::uint64_t sector_size = 512;
// A partition table sector's fields (the master boot record's, an extended
// partition's), by their offsets, named as the master boot record's layout
// is usually described.
constexpr std::size_t partition_table_at = 446;  // the Partition Table, four entries
constexpr std::size_t partition_entry_size = 16;
constexpr std::size_t signature_at = 510;  // the Signature, 0xAA55, also a boot sector's
constexpr std::uint16_t sector_signature = 0xAA55;
// A partition entry's fields, by their offsets.
constexpr std::size_t entry_boot_indicator = 0;    // Boot Indicator
constexpr std::size_t entry_system_id = 4;         // System ID, the partition's type
constexpr std::size_t entry_relative_sectors = 8;  // Relative Sectors, from the table's base
constexpr std::size_t entry_total_sectors = 12;    // Total Sectors
constexpr std::uint8_t active_flag = 0x80;         // in the Boot Indicator
// Other disk formats' fields that tell them, by their offsets.
constexpr std::size_t vdi_signature_at = 0x40;  // VDI's header signature
constexpr std::uint32_t vdi_signature = 0xBEDA107F;
constexpr std::size_t vhd_disk_type_at = 60;  // a VHD footer's Disk Type
constexpr std::uint32_t vhd_fixed_disk = 2;
// An extended partition's chain longer than this is taken as a loop.
constexpr int most_logical_drives = 128;

using Sector = std::array<std::uint8_t, sector_size>;

// Being noreturn, it lets a function that returns a value, such as chosen, end in a call to it.
[[noreturn]] void unusable(const std::string& message) {
    throw ImageError(ImageError::Kind::unusable, message);
}

Sector read_sector(int descriptor, const std::string& name, std::uint64_t offset) {
    Sector sector{};
    const int error = read_all_at(descriptor, sector.data(), sector.size(), offset);
    if (error == end_of_file) unusable(name + ": the image is truncated");
    if (error != 0)
        throw ImageError(ImageError::Kind::host,
                         name + ": cannot be read (" + std::strerror(error) + ")");
    return sector;
}

// For the VHD footer, whose numbers are big-endian, unlike the FAT and partition table fields.
std::uint32_t load32_big(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

// The caller keeps at + text.size() within the sector; nothing here checks it.
bool starts_with(const Sector& sector, std::string_view text, std::size_t at = 0) {
    return std::memcmp(sector.data() + at, text.data(), text.size()) == 0;
}

// The whole command that makes a raw image of the one named, beside it:
// dos.qcow2 becomes dos.img.
std::string convert_hint(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const bool has_extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = has_extension ? name.substr(0, dot) : name;
    std::string raw = stem + ".img";
    if (raw == name) raw = stem + "-raw.img";
    return ": convert it to a raw image with `qemu-img convert -O raw " + shell_word(name) + " " +
           shell_word(raw) + "`, then point the emulator and the profile at " + raw;
}

// The disk formats that are not raw images, by their magic numbers.
void refuse_other_formats(const Sector& first, const std::string& name) {
    if (starts_with(first, "QFI\xfb")) unusable(name + ": a qcow2 image" + convert_hint(name));
    if (load32(first.data() + vdi_signature_at) == vdi_signature)
        unusable(name + ": a VDI image" + convert_hint(name));
    if (starts_with(first, "KDMV") || starts_with(first, "COWD") ||
        starts_with(first, "# Disk DescriptorFile"))
        unusable(name + ": a VMDK image" + convert_hint(name));
    // A dynamic or differencing VHD keeps a copy of its footer at the start.
    if (starts_with(first, "conectix"))
        unusable(name + ": a dynamic VHD image" + convert_hint(name));
    if (starts_with(first, "vhdxfile")) unusable(name + ": a VHDX image" + convert_hint(name));
    if (starts_with(first, "QED\0")) unusable(name + ": a QED image" + convert_hint(name));
    if (starts_with(first, "WithoutFreeSpace") || starts_with(first, "WithouFreSpacExt"))
        unusable(name + ": a Parallels image" + convert_hint(name));
}

// Whether a sector starts with a boot sector's jump (BS_jmpBoot): a short
// jump and a no-op, or a near jump.
bool starts_with_jump(const std::uint8_t* sector) {
    const std::uint8_t* jump = sector + bs_jump_boot;
    return (jump[0] == 0xEB && jump[2] == 0x90) || jump[0] == 0xE9;
}

// A boot sector that names itself FAT (a jump, then the file system's type
// where FAT12/16 or FAT32 keep it) but whose parameters cannot be: a damaged
// FAT file system, not a partition table.
bool names_itself_fat(const Sector& sector) {
    return starts_with_jump(sector.data()) &&
           (starts_with(sector, "FAT1", bs_file_system_type_16) ||
            starts_with(sector, "FAT32   ", bs_file_system_type_32));
}

constexpr std::uint8_t gpt_protective_type = 0xEE;

// Judges by the table's type byte alone; what the partition really contains is not looked at here.
bool is_fat_type(std::uint8_t type) {
    switch (type) {
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E:
            return true;
        default:
            return false;
    }
}

bool is_extended_type(std::uint8_t type) {
    return type == 0x05 || type == 0x0F;
}

std::string hex_type(std::uint8_t type) {
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string{digits[type >> 4], digits[type & 15]};
}

struct Partition {
    int number = 0;
    std::uint8_t type = 0;
    bool active = false;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

Partition entry_of(const Sector& sector, int index, std::uint64_t base, int number) {
    const std::uint8_t* entry =
        sector.data() + partition_table_at + partition_entry_size * static_cast<std::size_t>(index);
    return Partition{number, entry[entry_system_id], entry[entry_boot_indicator] == active_flag,
                     base + load32(entry + entry_relative_sectors) * sector_size,
                     std::uint64_t{load32(entry + entry_total_sectors)} * sector_size};
}

// The primary partitions, then the logical drives in their chain's order.
std::vector<Partition> partitions(int descriptor, const std::string& name, const Sector& mbr) {
    std::vector<Partition> found;
    std::optional<std::uint64_t> extended;
    for (int i = 0; i < 4; ++i) {
        found.push_back(entry_of(mbr, i, 0, i + 1));
        if (is_extended_type(found.back().type) && !extended) extended = found.back().offset;
    }
    if (!extended) return found;
    std::set<std::uint64_t> visited;
    std::uint64_t next = *extended;
    for (int number = 5;; ++number) {
        if (number - 5 >= most_logical_drives || !visited.insert(next).second)
            throw ImageError(ImageError::Kind::damaged,
                             name + ": the chain of logical partitions loops");
        const Sector ebr = read_sector(descriptor, name, next);
        if (load16(ebr.data() + signature_at) != sector_signature)
            throw ImageError(ImageError::Kind::damaged,
                             name + ": a logical partition's table has no signature");
        Partition logical = entry_of(ebr, 0, next, number);
        if (logical.type == 0) break;
        found.push_back(logical);
        const Partition link = entry_of(ebr, 1, *extended, 0);
        if (!is_extended_type(link.type)) break;
        next = link.offset;
    }
    return found;
}

Partition chosen(const std::vector<Partition>& table, const std::string& name,
                 std::optional<int> number) {
    if (number) {
        for (const Partition& partition : table) {
            if (partition.number != *number) continue;
            if (partition.type == 0) break;
            if (is_extended_type(partition.type))
                unusable(name + ": partition " + std::to_string(*number) +
                         " is the extended partition; its logical drives are 5 and up");
            if (!is_fat_type(partition.type))
                unusable(name + ": partition " + std::to_string(*number) +
                         " is not a FAT partition (type " + hex_type(partition.type) + ")");
            return partition;
        }
        unusable(name + ": the partition table holds no partition " + std::to_string(*number));
    }
    for (const Partition& partition : table)
        if (partition.active && is_fat_type(partition.type)) return partition;
    for (const Partition& partition : table)
        if (is_fat_type(partition.type)) return partition;
    for (const Partition& partition : table)
        if (partition.type == gpt_protective_type)
            unusable(name +
                     ": a GPT disk; only master boot record partition tables are read (its FAT "
                     "partition can be copied out to an image of its own with dd)");
    unusable(name + ": the partition table holds no FAT partition");
}

}  // namespace

bool looks_like_boot_sector(const std::uint8_t* sector) {
    const std::uint16_t bytes_per_sector = load16(sector + bpb_bytes_per_sector);
    const std::uint8_t sectors_per_cluster = sector[bpb_sectors_per_cluster];
    const bool sector_size_ok = bytes_per_sector >= 512 && bytes_per_sector <= 4096 &&
                                (bytes_per_sector & (bytes_per_sector - 1)) == 0;
    // Zero sectors per cluster still counts: such a boot sector is a FAT one,
    // and a damaged one.
    const bool cluster_ok = (sectors_per_cluster & (sectors_per_cluster - 1)) == 0;
    const bool fats_ok = sector[bpb_fat_count] >= 1 && sector[bpb_fat_count] <= 4;
    return starts_with_jump(sector) && sector_size_ok && cluster_ok &&
           load16(sector + bpb_reserved_sectors) != 0 && fats_ok && sector[bpb_media] >= 0xF0;
}

VolumeLocation locate_volume(int descriptor, const std::string& name,
                             std::optional<int> partition) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw ImageError(ImageError::Kind::host, name + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode))
        unusable(name + ": not an image file");
    std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
    // Too short for any disk: some other file.
    if (size < sector_size) unusable(name + ": not a folder or a FAT image");
    const Sector first = read_sector(descriptor, name, 0);
    refuse_other_formats(first, name);
    // A fixed VHD is a raw image with a footer after it, which stays untouched.
    if (size >= 2 * sector_size) {
        const Sector last = read_sector(descriptor, name, size - sector_size);
        if (starts_with(last, "conectix")) {
            if (load32_big(last.data() + vhd_disk_type_at) != vhd_fixed_disk)
                unusable(name + ": a dynamic VHD image" + convert_hint(name));
            size -= sector_size;
        }
    }
    if (looks_like_boot_sector(first.data())) {
        if (partition) unusable(name + ": the image holds one file system and no partition table");
        return VolumeLocation{0, size};
    }
    if (names_itself_fat(first))
        throw ImageError(ImageError::Kind::damaged,
                         name + ": the boot sector is damaged (fsck.fat can repair it)");
    if (load16(first.data() + signature_at) != sector_signature)
        unusable(name +
                 ": not a folder or a FAT image (neither a FAT file system nor a partition table)");
    const Partition found = chosen(partitions(descriptor, name, first), name, partition);
    if (found.length == 0 || found.offset >= size || found.length > size - found.offset)
        unusable(name + ": partition " + std::to_string(found.number) +
                 " runs past the end of the image");
    return VolumeLocation{found.offset, found.length};
}

}  // namespace tarno::machine
