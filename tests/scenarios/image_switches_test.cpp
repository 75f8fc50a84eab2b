// The switches from scripts, run as the built program on a machine whose C: is
// a FAT image: the replaced pair is kept, --undo swaps it back and forth, and
// --once leaves the image to its command while it runs. fsck.fat finds the
// image clean after each.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/fat_images.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

class ImageSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FatImage::make(image, "-F 12", 1440);
        image.put("::/BOOTMENU.CFG", "Standard\r\nGames\r\n");
        image.put("::/SYSCFG.001", standard_config);
        image.put("::/SYSEXEC.001", standard_autoexec);
        image.put("::/SYSCFG.002", games_config);
        image.put("::/SYSEXEC.002", games_autoexec);
        image.put("::/CONFIG.SYS", standard_config);
        image.put("::/AUTOEXEC.BAT", standard_autoexec);
        // The command stands in for an emulator: it takes the image as
        // tarno does (another tarno, which locks it) and writes a file to it.
        image.folder.write(
            "machine.toml",
            "[drives]\nC = { image = 'dos.img' }\n[dos]\ncurrent_directory = 'C:\\'\n"
            "[restart]\ncommand = ['sh', '-c', '\"" TARNO_BINARY
            "\" --machine machine.toml --list > listed.txt 2>&1; "
            "MTOOLS_SKIP_CHECK=1 mcopy -i dos.img listed.txt ::/EMU.TXT; exit 3']\n");
    }
    TarnoResult tarno(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--machine", "machine.toml"});
        return run_tarno(image.folder, arguments);
    }
    // CONFIG.SYS, AUTOEXEC.BAT, CONFIG.PRV and AUTOEXEC.PRV as DOS reads them.
    std::vector<std::string> files() const {
        std::vector<std::string> texts;
        for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT", "CONFIG.PRV", "AUTOEXEC.PRV"}) {
            const CommandResult typed = image.type(std::string("::/") + name);
            texts.push_back(typed.status == 0 ? typed.output : "(none)");
        }
        return texts;
    }
    FatImage image;
};

TEST_F(ImageSwitchesTest, ActivateKeepsThePairAndUndoSwapsItBackAndForth) {
    const std::vector<std::string> games_in_force = {games_config, games_autoexec, standard_config,
                                                     standard_autoexec};
    const std::vector<std::string> standard_in_force = {standard_config, standard_autoexec,
                                                        games_config, games_autoexec};
    ASSERT_EQ(tarno({"--activate", "Games", "--no-restart"}).status, 0);
    EXPECT_EQ(files(), games_in_force);
    EXPECT_EQ(image.fsck_report(), "");
    for (const auto* expected : {&standard_in_force, &games_in_force}) {
        const TarnoResult undone = tarno({"--undo"});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(files(), *expected);
        EXPECT_EQ(image.fsck_report(), "");
    }
}

TEST_F(ImageSwitchesTest, OnceLeavesTheImageToItsCommand) {
    ASSERT_EQ(tarno({"--activate", "Games", "--no-restart"}).status, 0);
    const TarnoResult once = tarno({"--once", "Standard"});
    EXPECT_EQ(once.status, 3) << once.err;
    // The command could take the image, and what it wrote stays.
    EXPECT_EQ(image.folder.read("listed.txt"), "1\tStandard\n2\tGames\n");
    EXPECT_EQ(image.type("::/EMU.TXT").output, "1\tStandard\n2\tGames\n");
    // The pair of before is back; what ran once is kept for --undo.
    EXPECT_EQ(files(), (std::vector<std::string>{games_config, games_autoexec, standard_config,
                                                 standard_autoexec}));
    EXPECT_EQ(image.fsck_report(), "");
}

// Clusters that no file holds, not of our making: --list reads the image and
// leaves it byte for byte, and says once that fsck.fat can recover them.
TEST_F(ImageSwitchesTest, ListLeavesLostClustersAndSaysSoOnce) {
    // Cluster 2000 in use in both FATs of the floppy, held by no file.
    for (const std::uint64_t fat : {512u, 512u + 9 * 512u})
        patch(image.path, fat + 3000, {0xFF, 0x0F});
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "1\tStandard\n2\tGames\n");
    EXPECT_EQ(listed.err,
              "tarno: dos.img: 1 cluster is in use that no file holds (fsck.fat can recover "
              "it)\n");
    EXPECT_EQ(file_bytes(image.path), before);
}

// Damage that the check at open does not look for (a file longer than its
// chain) is found while reading: the DOS error, and why, naming fsck.fat.
TEST_F(ImageSwitchesTest, DamageFoundWhileReadingIsToldAsDamage) {
    const std::uint64_t entry = [&] {
        const std::vector<std::uint8_t> bytes = file_bytes(image.path);
        const std::string name = "BOOTMENUCFG";
        for (std::uint64_t at = 0; at + 32 <= bytes.size(); at += 32)
            if (std::equal(name.begin(), name.end(), bytes.begin() + static_cast<long>(at)))
                return at;
        return std::uint64_t{0};
    }();
    ASSERT_NE(entry, 0u);
    patch(image.path, entry + 28, {0x00, 0x40});  // 16 KiB in a chain of one cluster
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.err, "tarno: Device I/O error: bootmenu.cfg (C:\\, image " +
                              image.path.string() +
                              "); the drive's file system is damaged (fsck.fat can repair it)\n");
    EXPECT_EQ(file_bytes(image.path), before);
}

// A fixed root with no free entry for CONFIG.SYS: the DOS error, and why.
TEST(ImageSwitchesRoot, AFullRootSaysWhy) {
    FatImage image;
    FatImage::make(image, "-F 12 -r 16", 360);
    image.put("::/BOOTMENU.CFG", "Standard\r\n");
    image.put("::/SYSCFG.001", standard_config);
    image.put("::/SYSEXEC.001", standard_autoexec);
    image.put("::/AUTOEXEC.BAT", standard_autoexec);
    for (int i = 0; i < 12; ++i) image.put("::/FILL" + std::to_string(i) + ".TXT", "x");
    image.folder.write("machine.toml",
                       "[drives]\nC = { image = 'dos.img' }\n[dos]\ncurrent_directory = 'C:\\'\n");
    const TarnoResult activated =
        run_tarno(image.folder, {"--machine", "machine.toml", "--activate", "1", "--no-restart"});
    EXPECT_EQ(activated.status, 1);
    EXPECT_EQ(activated.err, "tarno: Path/File access error: c:\\config.sys (image " +
                                 image.path.string() +
                                 "); its directory is full (a FAT12/16 root holds a fixed "
                                 "number of entries)\n");
    EXPECT_EQ(image.type("::/AUTOEXEC.BAT").output, standard_autoexec);
}

// An image the user may not write: what only reads works, and a switch is
// the write protect error, status 1, the image as it was. Root, whom file
// modes do not stop, runs tarno as another user; then also on a read-only
// bind mount where the host lets us make one.
TEST_F(ImageSwitchesTest, AReadOnlyImageServesWhatOnlyReads) {
    std::vector<std::string> prefixes;
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(image.path.c_str(), 0444), 0);
        prefixes.push_back("");
    } else {
        ASSERT_EQ(::chmod(image.folder.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(image.path.c_str(), 0644), 0);
        if (run_command("setpriv --reuid=65534 --regid=65534 --clear-groups true").status == 0)
            prefixes.push_back("setpriv --reuid=65534 --regid=65534 --clear-groups ");
        const std::string bind =
            "unshare -m sh -c 'mount --bind -o ro . . && cd . && exec \"$@\"' - ";
        if (run_command("cd " + shell_quoted(image.folder.path()) + " && " + bind + "true")
                .status == 0)
            prefixes.push_back(bind);
    }
    if (prefixes.empty()) GTEST_SKIP() << "no way to run tarno without write access here";
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    for (const std::string& prefix : prefixes) {
        SCOPED_TRACE(prefix);
        const auto tarno = [&](const std::string& arguments) {
            return run_command("cd " + shell_quoted(image.folder.path()) + " && " + prefix +
                               "'" TARNO_BINARY "' --machine machine.toml " + arguments);
        };
        EXPECT_EQ(tarno("--list").output, "1\tStandard\n2\tGames\n");
        EXPECT_EQ(tarno("--current").output, "1\tStandard\n");
        const CommandResult activated = tarno("--activate Games --no-restart");
        EXPECT_EQ(activated.status, 1);
        EXPECT_NE(activated.output.find("Write protect error"), std::string::npos)
            << activated.output;
        EXPECT_EQ(file_bytes(image.path), before);
    }
}

// While --once holds the machine, its image is the command's, but another
// tarno that would switch is refused: the machine's lock is not the image's.
TEST_F(ImageSwitchesTest, OnceKeepsTheMachineFromOtherSwitches) {
    image.folder.write(
        "machine.toml",
        "[drives]\nC = { image = 'dos.img' }\n[dos]\ncurrent_directory = 'C:\\'\n"
        "[restart]\ncommand = ['sh', '-c', '\"" TARNO_BINARY
        "\" --machine machine.toml --activate Games --no-restart > refused.txt 2>&1; "
        "MTOOLS_SKIP_CHECK=1 mcopy -i dos.img refused.txt ::/EMU.TXT']\n");
    TarnoProcess once(image.folder, {"--machine", "machine.toml", "--once", "Standard"});
    EXPECT_EQ(once.wait(), 0) << once.err();
    // An open file description lock names no process: the line names none.
    EXPECT_EQ(image.folder.read("refused.txt"), "tarno: the machine is in use by another tarno\n");
    EXPECT_EQ(image.type("::/EMU.TXT").output, image.folder.read("refused.txt"));
    EXPECT_EQ(files(), (std::vector<std::string>{standard_config, standard_autoexec,
                                                 standard_config, standard_autoexec}));
    EXPECT_EQ(image.fsck_report(), "");
}

}  // namespace
}  // namespace tarno::testing
