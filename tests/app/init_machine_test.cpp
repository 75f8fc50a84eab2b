// tarno --init on small drive folders: what it makes, that the machine starts
// and F1 ends it normally, and that it replaces nothing and leaves nothing
// half made.

#include "app/init_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/run_session.h"
#include "machine/profile/profile.h"
#include "support/headless_run.h"

namespace tarno::app {
namespace {

namespace fs = std::filesystem;

std::string menu_of_twenty_slots() {
    std::string menu = "As found\r\n";
    for (int slot = 2; slot <= 20; ++slot) menu += "\r\n";
    return menu;
}

// Every file and folder below `root`, with the bytes of each file.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[name + "/"] = "";
        } else {
            tree[name] = testing::file_text(entry.path());
        }
    }
    return tree;
}

// A working directory holding dos/c, a DOS drive as DOSBox mounts it.
class InitMachineTest : public ::testing::Test {
protected:
    InitMachineTest() {
        fs::create_directories(c() / "DOS");
        fs::create_directories(c() / "GAMES" / "DOOM");
        write("AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    }
    fs::path c() const { return work.path() / "dos" / "c"; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(c() / name, std::ios::binary) << bytes;
    }
    std::string read(const fs::path& file) const { return testing::file_text(file); }
    InitOutcome init(const std::string& folder = "dos",
                     std::vector<DriveOption> drives = {{'C', "dos/c"}}) const {
        return init_machine({folder, std::move(drives), work.path(), "tarno"});
    }

    testing::TempFolder work;
};

TEST_F(InitMachineTest, ADosBoxFolderWithoutConfigSys) {
    const InitOutcome outcome = init();
    ASSERT_TRUE(outcome.made) << outcome.text;
    // The start-up file that was missing is made first, with one empty line.
    EXPECT_EQ(read(c() / "CONFIG.SYS"), "\r\n");
    EXPECT_EQ(read(c() / "AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "syscfg.001"), "\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "sysexec.001"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "bootmenu.cfg"), menu_of_twenty_slots());
    EXPECT_EQ(read(c() / "TARNO" / "paths.cfg"),
              "c:\\\r\nc:\\DOS\r\nc:\\GAMES\r\nc:\\GAMES\\DOOM\r\nc:\\TARNO\r\n");
    EXPECT_FALSE(fs::exists(c() / "TARNO" / "tree.000"));
    EXPECT_NE(outcome.text.find("C:\\CONFIG.SYS   made with one empty line"), std::string::npos)
        << outcome.text;
    EXPECT_NE(outcome.text.find("Start it with:\n  tarno --machine dos/machine.toml\n"),
              std::string::npos)
        << outcome.text;

    // The profile names the drive beside it and the program directory.
    const std::string profile_text = read(work.path() / "dos" / "machine.toml");
    EXPECT_NE(profile_text.find("C = \"c\"\n"), std::string::npos) << profile_text;
    for (const char* example : {"# command = [\"dosbox\", \"-c\", \"mount c c\"",
                                "\"qemu-system-i386\"", "file=fat:rw:c,format=raw", "\"86Box\""})
        EXPECT_NE(profile_text.find(example), std::string::npos) << example;
    const machine::Profile profile =
        machine::load_profile(work.path() / "dos" / "machine.toml", work.path());
    EXPECT_EQ(profile.dos.current_directory, "C:\\TARNO");
    ASSERT_EQ(profile.drives.size(), 1u);
    EXPECT_EQ(profile.drives[0].folder, fs::canonical(c()));
    EXPECT_TRUE(profile.restart_command.empty());

    // F1 straight away is a normal end.
    testing::HeadlessRun run(profile);
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press(machine::function_key(1));
    EXPECT_EQ(run_session(*run.console).ending, RunEnding::ended);
    EXPECT_EQ(run.text(10, 20, 39), "The current configuration level is for:");
}

TEST_F(InitMachineTest, AFolderWithBothStartUpFiles) {
    write("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\n");
    const InitOutcome outcome = init();
    ASSERT_TRUE(outcome.made) << outcome.text;
    EXPECT_EQ(read(c() / "CONFIG.SYS"), "FILES=30\r\nBUFFERS=20\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "syscfg.001"), "FILES=30\r\nBUFFERS=20\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "sysexec.001"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(outcome.text.find("made with one empty line"), std::string::npos) << outcome.text;

    // F3 renames slot 1 and reviews both of its sets at once.
    testing::HeadlessRun run(
        machine::load_profile(work.path() / "dos" / "machine.toml", work.path()));
    run.keyboard.press(machine::character_key(' '));
    run.keyboard.press(machine::function_key(3));
    for (const char* answer : {"y", "y", "Work", "n", "n"}) {
        run.keyboard.type(answer);
        run.keyboard.press(machine::enter_key);
    }
    run.keyboard.press(machine::function_key(1));
    EXPECT_EQ(run_session(*run.console).ending, RunEnding::ended);
    EXPECT_EQ(read(c() / "TARNO" / "bootmenu.cfg").substr(0, 6), "Work\r\n");
    EXPECT_EQ(run.text(14, 30, 8), "FILES=30");
}

TEST_F(InitMachineTest, ASecondInitOnTheSameFolderChangesNothing) {
    ASSERT_TRUE(init().made);
    const auto before = tree_of(work.path());
    const InitOutcome again = init();
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.text, "dos/machine.toml exists; --init never replaces a profile");
    EXPECT_EQ(tree_of(work.path()), before);
}

// After a lost machine.toml: a program directory with a menu file is taken
// as it is, and only the profile is written.
TEST_F(InitMachineTest, AProgramDirectoryThatExistsIsAdopted) {
    fs::create_directories(c() / "tarno");
    write("tarno/bootmenu.cfg", "Mine\r\n");
    const auto drive_before = tree_of(c());
    const InitOutcome outcome = init("elsewhere");
    ASSERT_TRUE(outcome.made) << outcome.text;
    EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')),
              "Adopted the machine for elsewhere:");
    EXPECT_NE(outcome.text.find("  C:\\TARNO        the program directory as it was, " +
                                (c() / "tarno").string() + ": only the profile is new\n"),
              std::string::npos)
        << outcome.text;
    EXPECT_EQ(tree_of(c()), drive_before);
    const machine::Profile profile =
        machine::load_profile(work.path() / "elsewhere" / "machine.toml", work.path());
    EXPECT_EQ(profile.dos.current_directory, "C:\\TARNO");
}

TEST_F(InitMachineTest, AProgramDirectoryWithoutAMenuFileIsNeverReplaced) {
    fs::create_directories(c() / "tarno");
    write("tarno/notes.txt", "Mine\r\n");
    const auto before = tree_of(work.path());
    const InitOutcome outcome = init("elsewhere");
    EXPECT_FALSE(outcome.made);
    EXPECT_EQ(outcome.text, "C:\\TARNO (" + (c() / "tarno").string() +
                                ") exists without bootmenu.cfg; --init never replaces a program "
                                "directory");
    EXPECT_EQ(tree_of(work.path()), before);
}

// Files made on Linux: named in warnings and left as they are, unless
// --convert asks; then each is a DOS text file and its original is kept.
TEST_F(InitMachineTest, LinuxTextFilesAreNamedAndConvertedOnlyWhenAsked) {
    write("CONFIG.SYS", "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n");
    write("AUTOEXEC.BAT", "REM D\xc3\xbcsseldorf\r\n");
    const InitOutcome warned = init("one");
    ASSERT_TRUE(warned.made) << warned.text;
    EXPECT_NE(warned.text.find("Warning: C:\\CONFIG.SYS: its lines end in LF alone, so DOS reads "
                               "them as one (\"OneTwoThree\"); tarno --init --convert writes it "
                               "with CR LF line ends, keeping the original\n"),
              std::string::npos)
        << warned.text;
    EXPECT_NE(
        warned.text.find("Warning: C:\\AUTOEXEC.BAT: it is UTF-8, not code page 437 "
                         "(\"D\xc3\xbcsseldorf\" shows as \"D\xe2\x94\x9c\xe2\x95\x9dsseldorf\" "
                         "and matches nothing typed); tarno --init --convert writes it in "
                         "code page 437, keeping the original\n"),
        std::string::npos)
        << warned.text;
    EXPECT_EQ(read(c() / "CONFIG.SYS"), "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n");
    EXPECT_EQ(read(c() / "TARNO" / "syscfg.001"), "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n");

    // Adopting the same machine with --convert: the start-up files, the menu
    // file and the set files are converted, the originals kept beside them.
    write("TARNO/bootmenu.cfg", "As found\nD\xc3\xbcsseldorf\n");
    const InitOutcome converted =
        init_machine({"two", {{'C', "dos/c"}}, work.path(), "tarno", true});
    ASSERT_TRUE(converted.made) << converted.text;
    EXPECT_EQ(converted.text.find("Warning:"), std::string::npos) << converted.text;
    EXPECT_NE(converted.text.find("  C:\\CONFIG.SYS   converted to CR LF and code page 437; the "
                                  "original is C:\\CONFIG.ORG\n"),
              std::string::npos)
        << converted.text;
    EXPECT_EQ(read(c() / "CONFIG.SYS"), "FILES=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n");
    EXPECT_EQ(read(c() / "CONFIG.ORG"), "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n");
    EXPECT_EQ(read(c() / "AUTOEXEC.BAT"), "REM D\x81sseldorf\r\n");
    EXPECT_EQ(read(c() / "AUTOEXEC.ORG"), "REM D\xc3\xbcsseldorf\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "bootmenu.cfg"), "As found\r\nD\x81sseldorf\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "BOOTMENU.ORG"), "As found\nD\xc3\xbcsseldorf\n");
    EXPECT_EQ(read(c() / "TARNO" / "syscfg.001"), "FILES=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n");
    EXPECT_EQ(read(c() / "TARNO" / "origcfg.001"), "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n");
    EXPECT_FALSE(fs::exists(c() / "CONVERT.TMP"));
    EXPECT_FALSE(fs::exists(c() / "TARNO" / "CONVERT.TMP"));
}

// A drive given through a link is written as typed, so that re-pointing the
// link is followed.
TEST_F(InitMachineTest, ADriveThroughALinkIsWrittenAsTyped) {
    fs::create_directory_symlink(c(), work.path() / "current");
    const InitOutcome outcome = init("linked", {{'C', "current"}});
    ASSERT_TRUE(outcome.made) << outcome.text;
    const std::string profile = read(work.path() / "linked" / "machine.toml");
    EXPECT_NE(profile.find("C = \"" + (work.path() / "current").string() + "\""), std::string::npos)
        << profile;
}

TEST_F(InitMachineTest, DrivesThatCannotBeUsedAreRefused) {
    std::ofstream(work.path() / "dos.img") << "image";
    const struct {
        std::vector<DriveOption> drives;
        std::string message;
    } cases[] = {
        {{{'C', "missing"}}, "drive C: missing does not exist"},
        {{{'C', "dos.img"}}, "drive C: dos.img: not a folder or a FAT image"},
        {{{'C', "dos/c"}, {'D', "/dev/null"}},
         "drive D: /dev/null is neither a folder nor a disk image"},
    };
    const auto before = tree_of(work.path());
    for (const auto& c : cases) {
        const InitOutcome outcome = init("new", c.drives);
        EXPECT_FALSE(outcome.made);
        EXPECT_EQ(outcome.text, c.message);
        EXPECT_EQ(tree_of(work.path()), before);
    }
}

// Once it has begun on the drive, a step that fails takes back what was made:
// here AUTOEXEC.BAT is a folder and cannot be copied into slot 1.
TEST_F(InitMachineTest, AFailedStepLeavesNothingMade) {
    fs::remove(c() / "AUTOEXEC.BAT");
    fs::create_directories(c() / "AUTOEXEC.BAT");
    const auto before = tree_of(work.path());
    const InitOutcome outcome = init();
    EXPECT_FALSE(outcome.made);
    EXPECT_EQ(outcome.text.rfind("C:\\TARNO\\sysexec.001: ", 0), 0u) << outcome.text;
    EXPECT_EQ(tree_of(work.path()), before);
}

// A profile folder that does not exist yet is made, with the folders above it;
// a drive outside it is named by its absolute path, the other drives are
// scanned too, and names that a shell or TOML would read otherwise are quoted.
TEST_F(InitMachineTest, ANewFolderADriveOutsideItAndASecondDrive) {
    fs::create_directories(work.path() / "d \"drive\"" / "UTIL");
    const InitOutcome outcome = init("new/my machine", {{'C', "dos/c"}, {'D', "d \"drive\""}});
    ASSERT_TRUE(outcome.made) << outcome.text;
    EXPECT_NE(outcome.text.find("tarno --machine 'new/my machine/machine.toml'"), std::string::npos)
        << outcome.text;
    const machine::Profile profile =
        machine::load_profile(work.path() / "new" / "my machine" / "machine.toml", work.path());
    ASSERT_EQ(profile.drives.size(), 2u);
    EXPECT_EQ(profile.drives[0].folder, c());
    EXPECT_EQ(profile.drives[1].folder, work.path() / "d \"drive\"");
    const std::string paths = read(c() / "TARNO" / "paths.cfg");
    EXPECT_NE(paths.find("c:\\TARNO\r\nd:\\\r\nd:\\UTIL\r\n"), std::string::npos) << paths;
}

}  // namespace
}  // namespace tarno::app
