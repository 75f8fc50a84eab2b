// The switches from scripts, run as the built program on a machine whose C: is
// a FAT image: the replaced pair is kept, --undo swaps it back and forth, and
// --once leaves the image to its command while it runs. fsck.fat finds the
// image clean after each.

#include <gtest/gtest.h>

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
