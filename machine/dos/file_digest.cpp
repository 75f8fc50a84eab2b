#include "machine/dos/file_digest.h"

#include <array>
#include <cstdio>
#include <vector>

#include "machine/host/write_all.h"

namespace tarno::machine {

namespace {

// CRC-32 (the polynomial of zip and PNG) eight bytes a step: table k gives the
// remainder of a byte followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> crc_tables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        tables[0][n] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::uint32_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}();

std::uint32_t little_endian_word(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const auto& t = crc_tables;
    crc = ~crc;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint32_t low = crc ^ little_endian_word(bytes.data() + at);
        const std::uint32_t high = little_endian_word(bytes.data() + at + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
              t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; at < bytes.size(); ++at) crc = t[0][(crc ^ bytes[at]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

FileDigest digest_of(DosFile& file) {
    FileDigest digest;
    std::vector<std::uint8_t> buffer(64 * 1024);
    file.seek(0);
    while (const std::size_t got = file.read(buffer)) {
        digest.crc = crc32(std::span(buffer).first(got), digest.crc);
        digest.size += got;
    }
    return digest;
}

std::optional<FileDigest> digest_of_descriptor(int descriptor) {
    FileDigest digest;
    std::array<std::uint8_t, 64 * 1024> buffer;
    for (;;) {
        const ReadUpTo got = read_up_to_at(descriptor, buffer.data(), buffer.size(), digest.size);
        if (got.error != 0) return std::nullopt;
        digest.crc = crc32(std::span(buffer).first(got.read), digest.crc);
        digest.size += got.read;
        if (got.read < buffer.size()) return digest;
    }
}

std::string digest_text(const FileDigest& digest) {
    char text[48];
    std::snprintf(text, sizeof text, "%llu %08x", static_cast<unsigned long long>(digest.size),
                  digest.crc);
    return text;
}

std::optional<FileDigest> digest_from_text(const std::string& text) {
    unsigned long long size = 0;
    unsigned crc = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%llu %8x%c", &size, &crc, &end) != 2) return std::nullopt;
    return FileDigest{size, crc};
}

}  // namespace tarno::machine
