#pragma once
// What a file holds, in a few bytes: its size and a CRC-32 of its bytes. A
// switch records the digest of each file it puts in place, so that a later
// run can tell a whole staged copy from a torn one, and a file the switch put
// in force from one that was changed since.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "machine/dos/dos_file.h"

namespace tarno::machine {

struct FileDigest {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const FileDigest&) const = default;
};

// The CRC-32 (as zip's) of `bytes`, continued from `crc` (0 to start).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// Of a file of a drive, read from its start.
FileDigest digest_of(DosFile& file);
// Of an open host file, read from its start; nothing when it cannot be read.
std::optional<FileDigest> digest_of_descriptor(int descriptor);

// "size crc" in decimal and hex, and back; nothing for text that is no digest.
std::string digest_text(const FileDigest& digest);
std::optional<FileDigest> digest_from_text(const std::string& text);

}  // namespace tarno::machine
