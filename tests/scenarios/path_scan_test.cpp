// F9: the drive count, the TREE runs and the path catalogue they leave.

#include "editing/path_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless_run.h"
#include "support/run_error.h"
#include "support/small_file_system.h"

namespace tarno {
namespace {

namespace fs = std::filesystem;
using machine::make_attribute;

// No test creates a folder OLD on drive C, so its line tells a catalogue that was kept from one
// that was written again.
constexpr const char* old_catalogue = "c:\\\r\nc:\\OLD\r\n";

class PathScanTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    testing::TempFolder d_drive, e_drive;

    // The run is started again with D and E mapped to their own temporary folders. The default
    // profile is built on the folder of drive C, so the files the tests put there are the ones the
    // scan sees.
    void SetUp() override {
        machine::Profile profile = machine::default_profile(run.c_drive.path());
        profile.drives.push_back({'D', d_drive.path(), std::nullopt});
        profile.drives.push_back({'E', e_drive.path(), std::nullopt});
        run.start(std::move(profile));
        fs::create_directories(run.c_drive.path() / "DOS" / "UTIL");
    }
    // Types the drive count and runs the scan to its end.
    void scan(std::string_view count) {
        // The count is typed into the queue before the scan starts, so an empty count is just
        // Enter. A second question would find no key and end the test with ScriptEnd.
        run.keyboard.type(count);
        run.keyboard.press(machine::enter_key);
        editing::scan_paths(*run.console);
        EXPECT_EQ(run.keyboard.waiting(), 0u);
    }
};

TEST(PathScan, DriveLettersAndTheirTreeCommands) {
    // Drives are counted from 1 for c:, so 3 is e: and 8 is j:. Every command redirects into the
    // same tree.000, so a listing has to be used before the next drive's command runs.
    EXPECT_EQ(editing::tree_command(1), "tree c:>tree.000");
    EXPECT_EQ(editing::tree_command(3), "tree e:>tree.000");
    EXPECT_EQ(editing::tree_command(8), "tree j:>tree.000");
}

TEST_F(PathScanTest, NoDrivesRunsNothingAndKeepsTheCatalogue) {
    // An empty answer counts as zero. Both files are written again in each round so that the
    // second answer does not depend on the first.
    for (const char* count : {"", "0"}) {
        SCOPED_TRACE(count);
        run.c_drive.write("paths.cfg", old_catalogue);
        run.c_drive.write("tree.000", "left by an earlier scan");
        scan(count);
        EXPECT_EQ(run.c_drive.read("paths.cfg"), old_catalogue);
        EXPECT_TRUE(run.c_drive.exists("tree.000"));  // not even the closing del ran
    }
}

TEST_F(PathScanTest, NegativeCountScansNothingButStillDeletesTheListing) {
    run.c_drive.write("paths.cfg", old_catalogue);
    run.c_drive.write("tree.000", "left by an earlier scan");
    // Unlike zero, a negative count does not leave early: no drive is scanned, but the closing
    // deletion still runs.
    scan("-2");
    EXPECT_EQ(run.c_drive.read("paths.cfg"), old_catalogue);
    EXPECT_FALSE(run.c_drive.exists("tree.000"));
}

TEST_F(PathScanTest, OneDriveGivesItsRootAndEveryDirectory) {
    run.c_drive.write("paths.cfg", old_catalogue);
    scan("1");
    // The root comes first and each folder stands before the folders inside it. The line for
    // c:\OLD is gone, so the catalogue is replaced and not added to.
    EXPECT_EQ(run.c_drive.read("paths.cfg"), "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\n");
    EXPECT_FALSE(run.c_drive.exists("tree.000"));
}

TEST_F(PathScanTest, TwoDrivesInDriveOrderThenASecondScanOfOne) {
    fs::create_directories(d_drive.path() / "Games" / "Doom");
    scan("2");
    EXPECT_EQ(run.c_drive.read("paths.cfg"),
              "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\nd:\\\r\nd:\\Games\r\nd:\\Games\\Doom\r\n");
    // The second scan covers only c:, so the lines of d: from the first must disappear.
    scan("1");
    EXPECT_EQ(run.c_drive.read("paths.cfg"), "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\n");
}

TEST_F(PathScanTest, FoldersThatDifferOnlyInCaseAreCataloguedOnce) {
    fs::create_directories(d_drive.path() / "Games" / "Doom");
    // On a host that tells case apart these are two folders, but DOS names do not differ by case.
    // The catalogue must hold GAMES with its Quake, and neither Games nor its Doom.
    fs::create_directories(d_drive.path() / "GAMES" / "Quake");
    scan("2");
    EXPECT_EQ(run.c_drive.read("paths.cfg"),
              "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\nd:\\\r\nd:\\GAMES\r\nd:\\GAMES\\Quake\r\n");
}

TEST_F(PathScanTest, CountAboveEightStopsAtDriveJ) {
    // c:, d: and e: are mapped; f: to j: give their root line only, and there
    // is no letter for a ninth drive.
    fs::create_directories(e_drive.path() / "WORK");
    // Twelve is cut to eight drives, c: to j:, which gives eight root lines and the three folders
    // below c: and e:.
    scan("12");
    EXPECT_EQ(run.c_drive.read("paths.cfg"),
              "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\nd:\\\r\ne:\\\r\ne:\\WORK\r\n"
              "f:\\\r\ng:\\\r\nh:\\\r\ni:\\\r\nj:\\\r\n");
}

TEST_F(PathScanTest, MachineWithoutTreeGivesRootLinesOnly) {
    machine::Profile profile = machine::default_profile(run.c_drive.path());
    profile.dos.tree = false;
    // This start replaces the one made in SetUp, but DOS\UTIL is still on the drive. Only the root
    // line appears, so that line does not come from the TREE listing.
    run.start(std::move(profile));
    scan("1");
    EXPECT_EQ(run.c_drive.read("paths.cfg"), "c:\\\r\n");
}

TEST_F(PathScanTest, NoticePromptAndWaitLine) {
    scan("1");
    const std::uint8_t notice = make_attribute(14, 1, false);
    const std::uint8_t normal = make_attribute(15, 1, false);
    // The colour is checked at both ends of the notice: column 16 is its first character, and
    // column 69 is the full stop that ends the 58 characters begun in column 12.
    EXPECT_EQ(run.text(4, 16, 50), "MS-DOS' TREE.COM utility must be in your execution");
    EXPECT_EQ(run.cell(4, 16).attribute, notice);
    EXPECT_EQ(run.text(6, 12, 58), "path for this portion to function.  Press [enter] to exit.");
    EXPECT_EQ(run.cell(6, 69).attribute, notice);
    EXPECT_EQ(run.text(12, 20, 44), "How many logical hard drives do you have ? 1");
    EXPECT_EQ(run.cell(12, 20).attribute, normal);
    EXPECT_EQ(run.text(14, 35, 16), "wait a sec . . .");
    EXPECT_EQ(run.cell(1, 1).attribute, normal);  // cleared white on blue
}

TEST_F(PathScanTest, NotANumberIsAskedAgain) {
    // The wrong answer is queued ahead of the one scan() types, so the question has to be asked
    // twice to use up both. The scan then goes on as if 1 had been the first answer.
    run.keyboard.type("two");
    run.keyboard.press(machine::enter_key);
    scan("1");
    EXPECT_EQ(run.text(14, 1, 15), "Redo from start");
    EXPECT_EQ(run.c_drive.read("paths.cfg"), "c:\\\r\nc:\\DOS\r\nc:\\DOS\\UTIL\r\n");
}

// The demo machine's catalogue is the one the scan writes on its drive, so
// that F7 there offers what is really on it.
TEST(DemoCatalogue, IsWhatTheScanWritesOnTheDemoDrive) {
    const fs::path demo = fs::path(TARNO_TEST_DATA) / ".." / "demo";
    // The scan runs on a copy because it writes paths.cfg into the drive it reads, which would
    // otherwise overwrite the file it is compared with.
    testing::TempFolder copy;
    fs::copy(demo, copy.path(), fs::copy_options::recursive);
    testing::HeadlessRun run(machine::load_profile(copy.path() / "machine.toml", copy.path()));
    // The catalogue is written directly for one drive, without the screen and its question, so no
    // key is needed.
    editing::write_path_catalogue(*run.console, 1);
    const auto read = [](const fs::path& file) { return testing::file_text(file); };
    EXPECT_EQ(read(copy.path() / "c" / "TARNO" / "paths.cfg"),
              read(demo / "c" / "TARNO" / "paths.cfg"));
    EXPECT_FALSE(fs::exists(copy.path() / "c" / "TARNO" / "tree.000"));
}

}  // namespace
}  // namespace tarno

namespace tarno {
namespace {

// A listing that could not be written whole on a full disk: the scan ends in
// the fatal error report, and the old catalogue stays.
TEST(PathScanFaults, AListingCutShortByAFullDiskEndsTheRun) {
    testing::SmallFileSystem disk(1 << 20);
    if (!disk.available()) GTEST_SKIP() << "needs root to mount a small file system";
    // The folders and the old catalogue have to be made before fill(), while the disk of 1 MiB
    // still has room. The 50 folders are what the listing would contain.
    for (int n = 0; n < 50; ++n) fs::create_directory(disk.path() / ("DIR" + std::to_string(n)));
    std::string catalogue;
    for (int n = 0; n < 5000; ++n) catalogue += "c:\\OLD" + std::to_string(n) + "\r\n";
    std::ofstream(disk.path() / "paths.cfg", std::ios::binary) << catalogue;
    disk.fill();
    testing::HeadlessRun run(machine::default_profile(disk.path()));
    run.keyboard.type("1");
    run.keyboard.press(machine::enter_key);
    EXPECT_EQ(testing::run_error_of([&] { editing::scan_paths(*run.console); }),
              console::ErrorCode::disk_full);
    // The old catalogue must match byte for byte, so it may not be touched before the listing is
    // known to be whole.
    EXPECT_EQ(testing::file_text(disk.path() / "paths.cfg"), catalogue);
}

}  // namespace
}  // namespace tarno
