#pragma once
// A 32-byte FAT directory entry: its fields, 8.3 names in their blank-padded
// 11-byte form (code page 437 bytes, as DOS stores them), the checksum that
// ties long-name entries to their short entry, and DOS dates and times.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tarno::machine {

constexpr std::size_t directory_entry_size = 32;

// The short entry's fields, by their offsets; the names are the FAT
// description's.
constexpr std::size_t dir_name = 0;                 // DIR_Name, 11 bytes
constexpr std::size_t dir_name_extension = 8;       // DIR_Name's last 3 bytes
constexpr std::size_t dir_attributes = 11;          // DIR_Attr
constexpr std::size_t dir_last_access_date = 18;    // DIR_LstAccDate
constexpr std::size_t dir_first_cluster_high = 20;  // DIR_FstClusHI
constexpr std::size_t dir_write_time = 22;          // DIR_WrtTime
constexpr std::size_t dir_write_date = 24;          // DIR_WrtDate
constexpr std::size_t dir_first_cluster_low = 26;   // DIR_FstClusLO
constexpr std::size_t dir_file_size = 28;           // DIR_FileSize

// A long-name entry's fields that tie it to its short entry.
constexpr std::size_t ldir_order = 0;      // LDIR_Ord
constexpr std::size_t ldir_checksum = 13;  // LDIR_Chksum

namespace fat_attribute {
constexpr std::uint8_t read_only = 0x01;
constexpr std::uint8_t hidden = 0x02;
constexpr std::uint8_t system = 0x04;
constexpr std::uint8_t volume_label = 0x08;
constexpr std::uint8_t directory = 0x10;
constexpr std::uint8_t archive = 0x20;
constexpr std::uint8_t long_name = 0x0F;  // read-only, hidden, system and label at once
// The bits that tell a long-name entry (ATTR_LONG_NAME_MASK).
constexpr std::uint8_t long_name_mask = 0x3F;
}  // namespace fat_attribute

// First bytes of a name with a meaning of their own.
constexpr std::uint8_t entry_end_marker = 0x00;  // this and every later entry are unused
constexpr std::uint8_t entry_deleted_marker = 0xE5;
constexpr std::uint8_t entry_kanji_e5 = 0x05;  // stands for a name that begins with 0xE5

using ShortName = std::array<std::uint8_t, 11>;

struct FatEntry {
    std::array<std::uint8_t, directory_entry_size> bytes{};

    ShortName short_name() const;
    // Whether short_name() is `name`, compared in place.
    bool has_short_name(const ShortName& name) const;
    void set_short_name(const ShortName& name);
    std::uint8_t attributes() const { return bytes[dir_attributes]; }
    void set_attributes(std::uint8_t value) { bytes[dir_attributes] = value; }
    std::uint32_t first_cluster(bool fat32) const;
    void set_first_cluster(std::uint32_t cluster);
    std::uint32_t size() const;
    void set_size(std::uint32_t size);
    // The written date and time (and the access date) from a moment, as local time.
    void set_written(std::time_t moment);
    // The written date and time as a moment, read as local time.
    std::time_t written() const;

    bool is_end() const { return bytes[dir_name] == entry_end_marker; }
    bool is_deleted() const { return bytes[dir_name] == entry_deleted_marker; }
    bool is_long_name() const {
        return (attributes() & fat_attribute::long_name_mask) == fat_attribute::long_name &&
               !is_deleted();
    }
    bool is_volume_label() const {
        return !is_long_name() && (attributes() & fat_attribute::volume_label);
    }
    bool is_directory() const { return attributes() & fat_attribute::directory; }
    // "." and "..".
    bool is_dot() const { return bytes[dir_name] == '.'; }
};

// The 11-byte form of an 8.3 name, upper case; nothing for a name DOS cannot use.
std::optional<ShortName> short_name_of(std::string_view dos_name);
// The name as DOS shows it: "AUTOEXEC.BAT", "DOS".
std::string dos_name_of(const ShortName& name);
// The checksum that a long-name entry carries of its short entry's name.
std::uint8_t long_name_checksum(const ShortName& name);

}  // namespace tarno::machine
