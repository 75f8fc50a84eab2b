// Reads and writes inside one volume: the read-ahead window stays true
// across writes, inside the volume's bounds.

#include "machine/dos/fat/volume_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "support/headless_run.h"

namespace tarno::testing {
namespace {

using machine::VolumeIo;

// A file of 256 KiB whose volume starts 4 KiB in: every byte is its offset
// in the file, modulo 251.
struct VolumeFile {
    TempFolder folder = TempFolder::in_memory();
    std::filesystem::path path = folder.path() / "disk.img";
    VolumeFile() {
        std::vector<char> bytes(256 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    VolumeIo open() const {
        return VolumeIo(machine::FileDescriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC)),
                        machine::VolumeLocation{4096, 200 * 1024}, path, true);
    }
};

std::uint8_t expected_at(std::uint64_t volume_offset) {
    return static_cast<std::uint8_t>((volume_offset + 4096) % 251);
}

TEST(VolumeIoTest, TheReadAheadWindowGivesWhatWasWrittenSince) {
    const VolumeFile file;
    VolumeIo io = file.open();
    std::array<std::uint8_t, 32> got{};
    io.read_ahead(70000, got);  // the window now holds 65536 .. 131071
    EXPECT_EQ(got[0], expected_at(70000));
    // A write across the window's start, and one inside it.
    const std::vector<std::uint8_t> written(40, 0xEE);
    io.write(65536 - 20, written);
    io.write(100000, written);
    for (const std::uint64_t at : {65536u - 20u, 65536u, 100000u, 100039u}) {
        std::array<std::uint8_t, 1> one{};
        io.read_ahead(at, one);
        EXPECT_EQ(one[0], 0xEE) << at;
        io.read(at, one);
        EXPECT_EQ(one[0], 0xEE) << at;
    }
    std::array<std::uint8_t, 1> after{};
    io.read_ahead(100040, after);
    EXPECT_EQ(after[0], expected_at(100040));
}

TEST(VolumeIoTest, TheWindowStopsAtTheVolumesEnd) {
    const VolumeFile file;
    VolumeIo io = file.open();
    std::array<std::uint8_t, 16> last{};
    io.read_ahead(200 * 1024 - 16, last);  // the last block is shorter than the window
    EXPECT_EQ(last[15], expected_at(200 * 1024 - 1));
    std::array<std::uint8_t, 16> past{};
    EXPECT_THROW(io.read_ahead(200 * 1024 - 8, past), machine::DosFailure);
}

}  // namespace
}  // namespace tarno::testing
