// The switches from scripts, run as the built program on a machine whose C: is
// a FAT image: the replaced pair is kept, --undo swaps it back and forth,
// --once leaves the image to its command while it runs, and a start-up file
// the command or a hand changed is told and kept. fsck.fat finds the image
// clean after each.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/fat_images.h"
#include "support/small_image_machine.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

class ImageSwitchesTest : public SmallImageMachine {
protected:
    void SetUp() override {
        SmallImageMachine::SetUp();
        // The command stands in for an emulator: it takes the image as
        // tarno does (another tarno, which locks it) and writes a file to it.
        write_profile("[restart]\ncommand = ['sh', '-c', '\"" TARNO_BINARY
                      "\" --machine machine.toml --list > listed.txt 2>&1; "
                      "MTOOLS_SKIP_CHECK=1 mcopy -i dos.img listed.txt ::/EMU.TXT; exit 3']\n");
    }
    // A profile whose restart command is `command` (a shell line).
    void with_command(const std::string& command) const {
        write_profile("[restart]\ncommand = ['sh', '-c', \"" + command + "\"]\n");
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
// --list looks over the whole image, reading only, and says once what it
// found: clusters no file holds (which stay, and which --activate leaves too,
// saying so once), or damage (which refuses every write but not the list).
TEST_F(ImageSwitchesTest, ListLooksOverTheImageAndSaysWhatItFoundOnce) {
    // Cluster 2000 in use in both FATs of the floppy, held by no file.
    for (const std::uint64_t fat : {512u, 512u + 9 * 512u})
        patch(image.path, fat + 3000, {0xFF, 0x0F});
    const std::vector<std::uint8_t> before = file_bytes(image.path);
    const std::string lost =
        "tarno: dos.img: 1 cluster is in use that no file holds (fsck.fat can recover it)\n";
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "1\tStandard\n2\tGames\n");
    EXPECT_EQ(listed.err, lost);
    EXPECT_EQ(file_bytes(image.path), before);
    const TarnoResult activated = tarno({"--activate", "Games", "--no-restart"});
    EXPECT_EQ(activated.status, 0) << activated.err;
    EXPECT_EQ(activated.err, lost);
    const std::vector<std::uint8_t> after = file_bytes(image.path);
    for (const std::uint64_t fat : {512u, 512u + 9 * 512u}) {
        EXPECT_EQ(after[fat + 3000], 0xFF);  // still in use
        EXPECT_EQ(after[fat + 3001] & 0x0F, 0x0F);
    }
    // A file that --list does not read, whose chain starts past the FAT's end.
    image.put("::/EXTRA.DAT", "extra");
    const std::vector<std::uint8_t> bytes = file_bytes(image.path);
    const std::string name = "EXTRA   DAT";
    std::uint64_t entry = 0;
    for (std::uint64_t at = 0; at + 32 <= bytes.size() && entry == 0; at += 32)
        if (std::equal(name.begin(), name.end(), bytes.begin() + static_cast<long>(at))) entry = at;
    ASSERT_NE(entry, 0u);
    patch(image.path, entry + 26, {0xF0, 0x0F});
    const std::vector<std::uint8_t> damaged = file_bytes(image.path);
    const TarnoResult relisted = tarno({"--list"});
    EXPECT_EQ(relisted.status, 0) << relisted.err;
    EXPECT_EQ(relisted.out, "1\tStandard\n2\tGames\n");
    EXPECT_EQ(relisted.err,
              "tarno: dos.img: the file system is damaged, so nothing is written to it "
              "(fsck.fat can repair it)\n");
    EXPECT_EQ(tarno({"--activate", "Standard", "--no-restart"}).status, 1);
    EXPECT_EQ(file_bytes(image.path), damaged);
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
    image.folder.write("machine.toml", image_machine_profile);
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
    write_profile("[restart]\ncommand = ['sh', '-c', '\"" TARNO_BINARY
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

// A switch that fails (the image fills up while a copy is staged) changes
// nothing, and leaves the next run no half-done switch to tell of.
TEST_F(ImageSwitchesTest, AFailedSwitchLeavesNothingForTheNextRun) {
    image.put("::/FILLER.DAT", std::string(600 * 1024, 'f'));
    image.put("::/SYSCFG.002", games_config + std::string(300 * 1024, 'c'));
    image.put("::/SYSEXEC.002", games_autoexec + std::string(300 * 1024, 'a'));
    const TarnoResult failed = tarno({"--activate", "Games", "--no-restart"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(files(),
              (std::vector<std::string>{standard_config, standard_autoexec, "(none)", "(none)"}));
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(image.fsck_report(), "");
}

// The command rewrote CONFIG.SYS on the image: it stays in force with the
// slot's AUTOEXEC.BAT, the pair of before is kept, and a line says so.
TEST_F(ImageSwitchesTest, OnceLeavesAPairTheCommandChangedInForce) {
    const std::string session_config = "DEVICE=C:\\DOS\\EMM386.EXE\r\nFILES=30\r\n";
    image.folder.write("session.sys", session_config);
    with_command("MTOOLS_SKIP_CHECK=1 mcopy -o -i dos.img session.sys ::/CONFIG.SYS; exit 4");
    const TarnoResult once = tarno({"--once", "Games"});
    EXPECT_EQ(once.status, 4);
    EXPECT_EQ(files(), (std::vector<std::string>{session_config, games_autoexec, standard_config,
                                                 standard_autoexec}));
    EXPECT_EQ(once.err,
              "tarno: c:\\config.sys changed while the command ran: the changed pair stays in "
              "force, and the pair of before is kept (tarno --undo puts it back; tarno --save "
              "SLOT makes the changed pair the slot's sets)\n");
    EXPECT_EQ(image.fsck_report(), "");
}

// A start-up file changed by hand since the switch: --undo still swaps and
// says so; a second --undo brings the hand-made file back.
TEST_F(ImageSwitchesTest, UndoTellsOfAFileChangedByHand) {
    ASSERT_EQ(tarno({"--activate", "Games", "--no-restart"}).status, 0);
    image.put("::/AUTOEXEC.BAT", "PATH C:\\MINE\r\n");
    const TarnoResult undo = tarno({"--undo"});
    EXPECT_EQ(undo.status, 0);
    EXPECT_EQ(undo.err,
              "tarno: c:\\autoexec.bat changed since the last switch; it is kept now as "
              "autoexec.prv (tarno --undo again brings it back)\n");
    EXPECT_EQ(files(), (std::vector<std::string>{standard_config, standard_autoexec, games_config,
                                                 "PATH C:\\MINE\r\n"}));
    EXPECT_EQ(tarno({"--undo"}).err, "");
    EXPECT_EQ(files()[1], "PATH C:\\MINE\r\n");
    EXPECT_EQ(image.fsck_report(), "");
}

// The program directory on a second image, D:: the kept pair is a copy
// there, and --undo and --once use it; a session's change is told as on C:.
TEST(ImageProgramDirectoryElsewhere, UndoAndOnceWithTheProgramDirectoryOnD) {
    FatImage c;
    FatImage::make(c, "-F 12", 1440);
    c.put("::/CONFIG.SYS", standard_config);
    c.put("::/AUTOEXEC.BAT", standard_autoexec);
    FatImage d;  // its image beside C:'s
    d.path = c.folder.path() / "d.img";
    FatImage::make(d, "-F 12", 1440);
    d.make_directory("::/TARNO");
    d.put("::/TARNO/BOOTMENU.CFG", "Standard\r\nGames\r\n");
    d.put("::/TARNO/SYSCFG.001", standard_config);
    d.put("::/TARNO/SYSEXEC.001", standard_autoexec);
    d.put("::/TARNO/SYSCFG.002", games_config);
    d.put("::/TARNO/SYSEXEC.002", games_autoexec);
    const auto profile = [&](const std::string& command) {
        c.folder.write("machine.toml",
                       "[drives]\nC = { image = 'dos.img' }\nD = { image = 'd.img' }\n[dos]\n"
                       "current_directory = 'D:\\TARNO'\n[restart]\ncommand = ['sh', '-c', \"" +
                           command + "\"]\n");
    };
    const auto tarno = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--machine", "machine.toml"});
        return run_tarno(c.folder, arguments);
    };
    using Pair = std::pair<std::string, std::string>;
    const auto in_force = [&] {
        return Pair(c.type("::/CONFIG.SYS").output, c.type("::/AUTOEXEC.BAT").output);
    };
    const auto kept = [&] {
        return Pair(d.type("::/TARNO/CONFIG.PRV").output, d.type("::/TARNO/AUTOEXEC.PRV").output);
    };
    profile(
        "export MTOOLS_SKIP_CHECK=1; mtype -i dos.img ::/CONFIG.SYS > seen.txt; "
        "mtype -i dos.img ::/AUTOEXEC.BAT >> seen.txt");
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);
    EXPECT_EQ(in_force(), Pair(games_config, games_autoexec));
    EXPECT_EQ(kept(), Pair(standard_config, standard_autoexec));
    const TarnoResult undo = tarno({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(in_force(), Pair(standard_config, standard_autoexec));
    const TarnoResult once = tarno({"--once", "2"});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(c.folder.read("seen.txt"), games_config + games_autoexec);
    EXPECT_EQ(in_force(), Pair(standard_config, standard_autoexec));

    c.folder.write("session.bat", "PATH C:\\SESSION\r\n");
    profile("MTOOLS_SKIP_CHECK=1 mcopy -o -i dos.img session.bat ::/AUTOEXEC.BAT");
    const TarnoResult changed = tarno({"--once", "2"});
    EXPECT_EQ(changed.status, 0);
    EXPECT_NE(changed.err.find("c:\\autoexec.bat changed while the command ran"), std::string::npos)
        << changed.err;
    EXPECT_EQ(in_force(), Pair(games_config, "PATH C:\\SESSION\r\n"));
    EXPECT_EQ(kept(), Pair(standard_config, standard_autoexec));
    EXPECT_EQ(c.fsck_report(), "");
    EXPECT_EQ(d.fsck_report(), "");
}

}  // namespace
}  // namespace tarno::testing
