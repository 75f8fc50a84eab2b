// SIGKILL at random moments of F10 on a drive that is a FAT image: each
// start-up file is whole, old or new, and fsck.fat finds nothing worse than
// what an interrupted update leaves (clusters no file holds).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "support/fat_images.h"
#include "terminal/key_bytes.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

using std::chrono::milliseconds;

const std::string old_config = "*      Slot 1\r\nFILES=20\r\n";
const std::string old_autoexec = ":      Slot 1\r\nPATH C:\\DOS\r\n";
const std::string new_config = "*      Slot 1\r\n" + std::string(3 << 20, 'c') + "\r\n";
const std::string new_autoexec = ":      Slot 1\r\n" + std::string(3 << 20, 'a') + "\r\n";

void prepare(FatImage& image) {
    FatImage::make_partitioned(image, "-F 16 -s 4", 0x06, 32);
    image.put("::/CONFIG.SYS", old_config);
    image.put("::/AUTOEXEC.BAT", old_autoexec);
    image.make_directory("::/TARNO");
    std::string menu;
    for (int n = 1; n <= 20; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
    image.put("::/TARNO/BOOTMENU.CFG", menu);
    image.put("::/TARNO/SYSCFG.001", new_config);
    image.put("::/TARNO/SYSEXEC.001", new_autoexec);
    std::ofstream(image.folder.path() / "machine.toml")
        << "[drives]\nC = { image = \"dos.img\" }\n[dos]\ncurrent_directory = 'C:\\TARNO'\n";
}

TEST(ImageKill, WhereverAKillFallsDuringF10EachFileIsOldOrNew) {
    // One run left alone: how long F10 takes from its key to the end.
    std::chrono::microseconds longest{};
    {
        FatImage image;
        prepare(image);
        PtyRun run(image.folder.path(), image.folder.path() / "machine.toml");
        ASSERT_TRUE(run.open_menu()) << run.output();
        const auto start = std::chrono::steady_clock::now();
        run.send(key_bytes::f10);
        ASSERT_TRUE(run.wait(milliseconds(20000)));
        longest = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_EQ(image.type("::/CONFIG.SYS").output, new_config);
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay_us(0, longest.count());
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        FatImage image;
        prepare(image);
        {
            PtyRun run(image.folder.path(), image.folder.path() / "machine.toml");
            ASSERT_TRUE(run.open_menu()) << run.output();
            run.send(key_bytes::f10);
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
            run.signal(SIGKILL);
            ASSERT_TRUE(run.wait(milliseconds(5000)));
        }
        const std::string config = image.type("::/CONFIG.SYS").output;
        const std::string autoexec = image.type("::/AUTOEXEC.BAT").output;
        EXPECT_TRUE(config == old_config || config == new_config) << config.size();
        EXPECT_TRUE(autoexec == old_autoexec || autoexec == new_autoexec) << autoexec.size();
        // The next start leaves the clusters that no file holds alone.
        { const machine::ImageFileSystem next_start = image.open(); }
        EXPECT_TRUE(image.fsck_finds_only_left_overs()) << image.fsck().output;
    }
}

}  // namespace
}  // namespace tarno::testing
