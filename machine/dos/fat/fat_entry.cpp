/*
 * Turns the raw 32 bytes of a directory entry into values and back, and converts names between
 * typed text and the padded form. The setters change only the entry in memory, so a caller still
 * has to write it to the volume. The name conversions at the end work on a ShortName alone and
 * need no entry.
 */
#include "machine/dos/fat/fat_entry.h"

#include <algorithm>

#include "machine/dos/dos_name.h"
#include "machine/dos/fat/little_endian.h"

namespace tarno::machine {

ShortName FatEntry::short_name() const {
    ShortName name;
    std::copy_n(bytes.begin() + dir_name, name.size(), name.begin());
    if (name[0] == entry_kanji_e5) name[0] = entry_deleted_marker;
    return name;
}

bool FatEntry::has_short_name(const ShortName& name) const {
    // Same mapping as short_name(), without the copy. A deleted entry compares here as a name that
    // begins with 0xE5, so callers need is_deleted() to tell the two apart.
    const std::uint8_t first = bytes[0] == entry_kanji_e5 ? entry_deleted_marker : bytes[0];
    return first == name[0] && std::equal(name.begin() + 1, name.end(), bytes.begin() + 1);
}

void FatEntry::set_short_name(const ShortName& name) {
    std::copy(name.begin(), name.end(), bytes.begin() + dir_name);
    // Stored as is, a leading 0xE5 would make the entry read as deleted.
    if (bytes[dir_name] == entry_deleted_marker) bytes[dir_name] = entry_kanji_e5;
}

std::uint32_t FatEntry::first_cluster(bool fat32) const {
    const std::uint32_t high = fat32 ? load16(bytes.data() + dir_first_cluster_high) : 0;
    return high << 16 | load16(bytes.data() + dir_first_cluster_low);
}

void FatEntry::set_first_cluster(std::uint32_t cluster) {
    // Both halves are written whatever the FAT type; a FAT12/16 cluster number fits in 16 bits, so
    // its high half becomes 0.
    store16(bytes.data() + dir_first_cluster_high, static_cast<std::uint16_t>(cluster >> 16));
    store16(bytes.data() + dir_first_cluster_low, static_cast<std::uint16_t>(cluster));
}

std::uint32_t FatEntry::size() const {
    return load32(bytes.data() + dir_file_size);
}

void FatEntry::set_size(std::uint32_t size) {
    store32(bytes.data() + dir_file_size, size);
}

void FatEntry::set_written(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    // DOS dates count from 1980; a clock before that is written as 1980.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107) - 1980;
    // 31 December 1999 gives 19 << 9 | 12 << 5 | 31 = 0x279F.
    const auto date =
        static_cast<std::uint16_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    // Seconds are kept in steps of two, so 59 is stored as 29; the limit keeps a leap second from
    // being stored as 30.
    const auto time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                                 std::min(local.tm_sec, 59) / 2);
    store16(bytes.data() + dir_write_time, time);
    store16(bytes.data() + dir_write_date, date);
    store16(bytes.data() + dir_last_access_date, date);
}

std::time_t FatEntry::written() const {
    const std::uint16_t time = load16(bytes.data() + dir_write_time);
    const std::uint16_t date = load16(bytes.data() + dir_write_date);
    std::tm local{};
    local.tm_year = (date >> 9) + 80;
    // An entry without a date holds 0 for month and day; the lower limits read that as 1 January
    // 1980.
    local.tm_mon = std::max((date >> 5 & 0x0F) - 1, 0);
    local.tm_mday = std::max(date & 0x1F, 1);
    local.tm_hour = time >> 11;
    local.tm_min = time >> 5 & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    // Leaves it to mktime to find whether summer time applied at that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::optional<ShortName> short_name_of(std::string_view dos_name) {
    const std::optional<DosName> parts = parse_dos_name(dos_name);
    if (!parts) return std::nullopt;
    ShortName name;
    name.fill(' ');
    const std::string base = upper_dos_name(parts->base);
    const std::string extension = upper_dos_name(parts->extension);
    // The copies check no lengths: the base must fit in 8 bytes and the extension in 3.
    std::copy(base.begin(), base.end(), name.begin());
    std::copy(extension.begin(), extension.end(), name.begin() + dir_name_extension);
    return name;
}

std::string dos_name_of(const ShortName& name) {
    std::string text(name.begin(), name.begin() + dir_name_extension);
    // For an all-blank part find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // part is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    std::string extension(name.begin() + dir_name_extension, name.end());
    extension.erase(extension.find_last_not_of(' ') + 1);
    if (!extension.empty()) text += "." + extension;
    return text;
}

std::uint8_t long_name_checksum(const ShortName& name) {
    std::uint8_t sum = 0;
    // Rotates the sum right by one bit, then adds the byte modulo 256; padding blanks count too.
    for (const std::uint8_t byte : name)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + byte);
    return sum;
}

}  // namespace tarno::machine
