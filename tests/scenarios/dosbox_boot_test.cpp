// The end to end check: DOSBox mounts the image that F10 wrote (a floppy, and
// a partitioned hard disk), runs the AUTOEXEC.BAT it put there, and what that
// batch file writes is read back with mtools.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/run_session.h"
#include "support/editing_run.h"
#include "support/fat_images.h"

namespace tarno {
namespace {

using testing::FatImage;

// A floppy, and a hard disk whose master boot record holds a FAT16
// partition at 1 MiB (DOSBox takes the disk's geometry as given).
TEST(DosBox, RunsTheAutoexecThatF10PutOnTheImage) {
    if (testing::run_command("command -v dosbox").status != 0)
        GTEST_SKIP() << "dosbox is not installed";
    for (const bool hard_disk : {false, true}) {
        SCOPED_TRACE(hard_disk ? "hard disk" : "floppy");
        FatImage image;
        if (hard_disk)
            FatImage::make_partitioned(image, "-F 16", 0x06, 32);
        else
            FatImage::make(image, "-F 12", 1440);
        image.put("::/AUTOEXEC.BAT", "@echo old\r\n");
        image.put("::/CONFIG.SYS", "FILES=20\r\n");
        image.make_directory("::/TARNO");
        image.put("::/TARNO/BOOTMENU.CFG", testing::numbered_menu(20));
        image.put("::/TARNO/SYSCFG.001", "*      Slot 1\r\nFILES=30\r\n");
        image.put("::/TARNO/SYSEXEC.001",
                  ":      Slot 1\r\necho booted from slot 1> c:\\result.txt\r\n");
        machine::Profile profile = machine::default_profile(image.folder.path());
        profile.drives.front().folder.clear();
        profile.drives.front().image = image.path;
        profile.drives.front().image_name = "dos.img";
        profile.dos.current_directory = "C:\\TARNO";
        {
            testing::EditingRun run(std::move(profile));
            run.keyboard.press(machine::character_key(' '));
            run.keyboard.press(machine::function_key(10));
            EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::restarted);
        }  // the image's lock goes with the machine
        // 32 MiB as 65 cylinders of 16 heads and 63 sectors.
        const std::string mount = hard_disk ? " -t hdd -size 512,63,16,65" : " -t floppy";
        const std::filesystem::path config = image.folder.path() / "dosbox.conf";
        std::ofstream(config) << "[sdl]\nusescancodes=false\n[cpu]\ncycles=max\n"
                              << "[autoexec]\nimgmount c " << image.path.string() << mount
                              << "\nc:\ncall autoexec.bat\nexit\n";
        const testing::CommandResult booted = testing::run_command(
            "cd " + testing::shell_quoted(image.folder.path()) +
            " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 dosbox -conf " +
            testing::shell_quoted(config) + " -noconsole >/dev/null");
        ASSERT_EQ(booted.status, 0) << booted.output;
        EXPECT_EQ(image.type("::/RESULT.TXT").output, "booted from slot 1\r\n");
        EXPECT_EQ(image.fsck_report(), "");
    }
}

}  // namespace
}  // namespace tarno
