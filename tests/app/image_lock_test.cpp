// An image that another program holds locked is refused at start, with the
// holder named, and left byte for byte as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/fat_images.h"

namespace tarno {
namespace {

using testing::FatImage;

TEST(ImageLock, ALockedImageIsRefusedAndLeftAsItWas) {
    FatImage image;
    FatImage::make(image, "-F 12", 1440);
    image.put("::/CONFIG.SYS", "FILES=20\r\n");
    image.make_directory("::/TARNO");
    image.put("::/TARNO/BOOTMENU.CFG", "Slot 1\r\n");
    std::ofstream(image.folder.path() / "machine.toml")
        << "[drives]\nC = { image = \"dos.img\" }\n[dos]\ncurrent_directory = 'C:\\TARNO'\n";
    const std::vector<std::uint8_t> before = testing::file_bytes(image.path);

    // A record lock, as another program takes one, names its process.
    const int descriptor = ::open(image.path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(descriptor, F_SETLK, &lock), 0);
    const testing::CommandResult run = testing::run_command(
        std::string(TARNO_BINARY) + " --machine " +
        testing::shell_quoted(image.folder.path() / "machine.toml") + " </dev/null");
    ::close(descriptor);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "tarno: dos.img: in use by another program (pid " +
                              std::to_string(::getpid()) + ")\n");
    EXPECT_EQ(testing::file_bytes(image.path), before);
}

}  // namespace
}  // namespace tarno
