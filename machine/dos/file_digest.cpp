/*
 * Digests a file as its size and CRC-32, from a DosFile or a host descriptor, and turns the digest
 * to text and back. Both readers feed 64 KiB pieces through crc32, each passing on the value so
 * far.
 */
#include "machine/dos/file_digest.h"

#include <array>
#include <cstdio>
#include <vector>

#include "machine/host/write_all.h"

namespace tarno::machine {

namespace {

constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t value = n;
        // Bits leave from the low end: 128 shifts down to 1 in seven rounds, and the eighth makes
        // it 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[n] = value;
    }
    return table;
}();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // This undoes the inversion of the previous call's result, so pieces chain as if they were one
    // run; an empty piece leaves crc unchanged.
    crc = ~crc;
    for (const std::uint8_t byte : bytes) crc = crc_table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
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
        // A short read is the end. A file of exactly 128 KiB takes a third read, which gets
        // nothing.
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
    // The %c catches anything after the checksum, a ninth hex digit or a newline included: the
    // count is then 3 and the text is refused.
    if (std::sscanf(text.c_str(), "%llu %8x%c", &size, &crc, &end) != 2) return std::nullopt;
    return FileDigest{size, crc};
}

}  // namespace tarno::machine
