// A host file's digest, read piece by piece, is its size and the CRC-32 of all
// its bytes at once, whatever its size against the pieces; a descriptor that
// cannot be read has none.

#include "machine/dos/file_digest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "machine/host/file_descriptor.h"
#include "machine/host/write_all.h"

namespace tarno::machine {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(FileDigest, TheCrcIsZipsAndContinues) {
    EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytes_of("56789"), crc32(bytes_of("1234"))), 0xCBF43926u);
}

TEST(FileDigest, OfADescriptorCoversEveryByteToTheEnd) {
    constexpr std::size_t piece = 64 * 1024;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, piece - 1, piece, piece + 1, 3 * piece + 7}) {
        SCOPED_TRACE(size);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
        ASSERT_TRUE(file);
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        ASSERT_EQ(write_all(::fileno(file.get()), bytes.data(), bytes.size()), 0);
        EXPECT_EQ(digest_of_descriptor(::fileno(file.get())), (FileDigest{size, crc32(bytes)}));
    }
}

TEST(FileDigest, ADescriptorThatCannotBeReadHasNone) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor read_end(ends[0]);
    const FileDescriptor write_end(ends[1]);
    EXPECT_EQ(digest_of_descriptor(read_end.get()), std::nullopt);  // no positioned reads
    EXPECT_EQ(digest_of_descriptor(-1), std::nullopt);
}

}  // namespace
}  // namespace tarno::machine
