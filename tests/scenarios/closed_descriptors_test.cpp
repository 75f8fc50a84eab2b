// Runs started with standard input, output or error closed, on a machine whose
// C: is a FAT image: the image must not take the closed descriptor's number
// and get the listing or an error line over its boot sector. Each run leaves
// the image as the same run with every descriptor open leaves it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fat_images.h"
#include "support/small_image_machine.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

std::uint16_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The image's bytes with the times its root directory entries record blanked
// (a copy made a second later is the same copy); where the root directory lies
// is read from the image as it was made, as the run may have lost it.
std::vector<std::uint8_t> without_entry_times(std::vector<std::uint8_t> bytes,
                                              const std::vector<std::uint8_t>& made) {
    const std::size_t sector = word_at(made, 11);
    const std::size_t root =
        (word_at(made, 14) + std::size_t{made[16]} * word_at(made, 22)) * sector;
    const std::size_t end = std::min(bytes.size(), root + word_at(made, 17) * std::size_t{32});
    for (std::size_t entry = root; entry + 32 <= end; entry += 32) {
        for (std::size_t at = 13; at < 20; ++at) bytes[entry + at] = 0;  // made, read
        for (std::size_t at = 22; at < 26; ++at) bytes[entry + at] = 0;  // written
    }
    return bytes;
}

class ClosedDescriptorsTest : public SmallImageMachine {
protected:
    void SetUp() override {
        SmallImageMachine::SetUp();
        made = file_bytes(image.path);
    }
    void put_back_as_made() const { patch(image.path, 0, made); }
    std::vector<std::uint8_t> made;
};

TEST_F(ClosedDescriptorsTest, TheImageIsLeftAsWithEveryDescriptorOpen) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<int> closed;
    } cases[] = {
        {"list, output closed", {"--list"}, {STDOUT_FILENO}},
        {"activate, output closed", {"--activate", "2", "--no-restart"}, {STDOUT_FILENO}},
        {"activate, input closed", {"--activate", "2", "--no-restart"}, {STDIN_FILENO}},
        {"failed activate, error closed", {"--activate", "5"}, {STDERR_FILENO}},
        {"all three closed", {"--activate", "2", "--no-restart"}, {0, 1, 2}},
        // Not on a terminal: the screen program ends with its error line.
        {"screen, error closed", {}, {STDERR_FILENO}},
        {"screen, output closed", {}, {STDOUT_FILENO}},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.name);
        put_back_as_made();
        const TarnoResult open = tarno(run.arguments);
        const std::vector<std::uint8_t> left_open = file_bytes(image.path);
        put_back_as_made();
        const TarnoResult closed = tarno(run.arguments, run.closed);
        EXPECT_EQ(closed.status, open.status) << closed.err;
        EXPECT_TRUE(without_entry_times(file_bytes(image.path), made) ==
                    without_entry_times(left_open, made));
        EXPECT_EQ(image.fsck_report(), "");
    }
}

}  // namespace
}  // namespace tarno::testing
