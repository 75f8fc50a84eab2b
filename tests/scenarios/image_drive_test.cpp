// The same whole runs on a drive that is a folder and on one that is a FAT
// image of the same tree: the files they leave are the same, byte for byte,
// and fsck.fat finds the image clean after each.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/run_session.h"
#include "info/drive_capacity_report.h"
#include "machine/devices/run_end.h"
#include "support/editing_run.h"
#include "support/fat_images.h"

namespace tarno {
namespace {

namespace fs = std::filesystem;
using testing::FatImage;

// The machine's files: the program directory on the drive under test, the
// start-up files and a few directories on drive C:.
const std::map<std::string, std::string> program_files = {
    {"TARNO/BOOTMENU.CFG", testing::numbered_menu(20)},
    {"TARNO/SYSCFG.001", "*      Slot 1\r\nFILES=20\r\n"},
    {"TARNO/SYSEXEC.001", ":      Slot 1\r\nPATH C:\\DOS\r\n"},
    {"TARNO/SYSCFG.003", "*      Slot 3\r\nFILES=30\r\nBUFFERS=20\r\n"},
    {"TARNO/SYSEXEC.003", std::string(":      Slot 3\r\n") + std::string(5000, 'x') + "\r\n"},
    {"TARNO/SYSEXEC.004", ":      Slot 4\r\nPATH C:\\UTIL\r\n"},  // half a pair
};
const std::map<std::string, std::string> start_up_files = {
    {"CONFIG.SYS", "*      Slot 1\r\nFILES=20\r\n"},
    {"AUTOEXEC.BAT", ":      Slot 1\r\nPATH C:\\DOS\r\n"},
    {"DOS/EDIT.COM", "edit"},
    {"UTIL/BIN/ZIP.EXE", "zip"},
};

struct DriveKind {
    const char* name;
    char letter;  // of the drive under test; C: is the start-up files' drive
    void (*make)(FatImage&);
};

const DriveKind drive_kinds[] = {
    {"floppy_as_a", 'A', [](FatImage& image) { FatImage::make(image, "-F 12", 1440); }},
    {"floppy_as_c", 'C', [](FatImage& image) { FatImage::make(image, "-F 12", 1440); }},
    {"fat16", 'C',
     [](FatImage& image) { FatImage::make_partitioned(image, "-F 16 -s 1", 0x06, 16); }},
    {"fat32", 'C',
     [](FatImage& image) { FatImage::make_partitioned(image, "-F 32 -s 1", 0x0C, 40); }},
};

void PrintTo(const DriveKind& kind, std::ostream* out) {
    *out << kind.name;
}

// A key script: "F1".."F10" and "Down" are those keys, "<any>" any key,
// everything else a typed line ended with Enter.
struct Scenario {
    const char* name;
    std::vector<std::string> keys;
    app::RunEnding ending;
    const char* changed;       // a file the run rewrites, "" for none
    const char* failure = "";  // how the line on standard error begins
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const Scenario scenarios[] = {
    {"f10", {"<any>", "Down", "Down", "F10"}, app::RunEnding::restarted, "CONFIG.SYS"},
    // Both start-up files or neither: the AUTOEXEC.BAT set alone changes nothing.
    {"f10_half_a_pair",
     {"<any>", "Down", "Down", "Down", "F10"},
     app::RunEnding::failed,
     "",
     "File not found: syscfg.004 "},
    {"f3_rename",
     {"<any>", "F3", "y", "y", "Renamed", "", "", "F1"},
     app::RunEnding::ended,
     "TARNO/BOOTMENU.CFG"},
    {"f8",
     {"<any>", "F8", "n", "FILES=40", "DEVICE=C:\\DOS\\HIMEM.SYS", "", "F1"},
     app::RunEnding::ended,
     "TARNO/SYSCFG.001"},
    {"f9", {"<any>", "F9", "1", "F1"}, app::RunEnding::ended, "TARNO/PATHS.CFG"},
    {"f2", {"<any>", "F2", "<any>", "F1"}, app::RunEnding::ended, ""},
};

void put_in_folder(const fs::path& top, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        fs::create_directories((top / name).parent_path());
        std::ofstream(top / name, std::ios::binary) << bytes;
    }
}

void put_in_image(const FatImage& image, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        const fs::path path(name);
        std::string directory = "::";
        for (auto part = path.begin(); std::next(part) != path.end(); ++part) {
            directory += "/" + part->string();
            testing::run_command("mmd -D s -i " + image.mtools_image() + " " + directory);
        }
        image.put("::/" + name, bytes);
    }
}

// Names as DOS sees them, whatever case a folder drive keeps them in.
std::map<std::string, std::string> in_upper_case(const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> upper;
    for (const auto& [name, bytes] : files) {
        std::string key = name;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper[key] = bytes;
    }
    return upper;
}

struct Outcome {
    app::RunEnding ending = app::RunEnding::failed;
    std::map<std::string, std::string> tested_drive;  // the drive under test
    std::map<std::string, std::string> c_drive;       // C:, when that is another drive
};

// One run of the program over a machine whose drive under test is `tested`
// (a folder or an image) and whose C: is a folder, unless it is the one tested.
app::RunEnding run_machine(const DriveKind& kind, const machine::DriveProfile& tested,
                           const fs::path& c_folder, const Scenario& scenario) {
    machine::Profile profile = machine::default_profile(c_folder);
    profile.drives.clear();
    profile.drives.push_back(tested);
    if (kind.letter != 'C') profile.drives.push_back({'C', c_folder, std::nullopt});
    profile.dos.current_directory = std::string(1, kind.letter) + ":\\TARNO";
    testing::EditingRun run(std::move(profile));
    for (const std::string& key : scenario.keys) {
        if (key == "<any>") {
            run.keyboard.press(machine::character_key(' '));
        } else if (key == "Down") {
            run.keyboard.press(machine::extended_key(machine::scan::down, true));
        } else if (key.size() >= 2 && key[0] == 'F' && std::isdigit(key[1])) {
            run.keyboard.press(machine::function_key(std::stoi(key.substr(1))));
        } else {
            run.answer({key});
        }
    }
    const app::SessionEnd end = app::run_session(*run.console);
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    EXPECT_TRUE(end.failure.starts_with(scenario.failure)) << end.failure;
    if (*scenario.failure == '\0') {
        EXPECT_EQ(end.failure, "");
    }
    return end.ending;
}

class ImageDriveTest : public ::testing::TestWithParam<std::tuple<DriveKind, Scenario>> {
protected:
    const DriveKind& kind() const { return std::get<0>(GetParam()); }
    const Scenario& scenario() const { return std::get<1>(GetParam()); }
    // The files of the drive under test, then C:'s when that is another one.
    std::map<std::string, std::string> files_for_tested() const {
        std::map<std::string, std::string> files = program_files;
        if (kind().letter == 'C') files.insert(start_up_files.begin(), start_up_files.end());
        return files;
    }

    Outcome on_folder() {
        testing::TempFolder tested, c;
        put_in_folder(tested.path(), files_for_tested());
        const fs::path c_folder = kind().letter == 'C' ? tested.path() : c.path();
        if (kind().letter != 'C') put_in_folder(c.path(), start_up_files);
        Outcome outcome;
        outcome.ending =
            run_machine(kind(), {kind().letter, tested.path(), std::nullopt}, c_folder, scenario());
        outcome.tested_drive = in_upper_case(testing::files_below(tested.path()));
        if (kind().letter != 'C') outcome.c_drive = in_upper_case(testing::files_below(c.path()));
        // The switch's record, which DOS never sees, names host folders.
        outcome.tested_drive.erase(".TARNO-SWITCH");
        outcome.c_drive.erase(".TARNO-SWITCH");
        return outcome;
    }

    Outcome on_image() {
        FatImage image;
        kind().make(image);
        put_in_image(image, files_for_tested());
        testing::TempFolder c;
        if (kind().letter != 'C') put_in_folder(c.path(), start_up_files);
        machine::DriveProfile tested;
        tested.letter = kind().letter;
        tested.image = image.path;
        tested.image_name = "dos.img";
        Outcome outcome;
        outcome.ending = run_machine(kind(), tested, c.path(), scenario());
        outcome.tested_drive = image.files();
        if (kind().letter != 'C') outcome.c_drive = in_upper_case(testing::files_below(c.path()));
        outcome.c_drive.erase(".TARNO-SWITCH");
        EXPECT_EQ(image.fsck_report(), "");
        return outcome;
    }
};

// The names whose bytes differ between two sets of files, or that only one has.
std::vector<std::string> differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        const auto found = b.find(name);
        if (found == b.end() || found->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : b) {
        if (!a.contains(name)) names.push_back(name);
    }
    return names;
}

TEST_P(ImageDriveTest, LeavesTheSameFilesAsOnAFolder) {
    const Outcome folder = on_folder();
    const Outcome image = on_image();
    EXPECT_EQ(folder.ending, scenario().ending);
    EXPECT_EQ(image.ending, folder.ending);
    EXPECT_EQ(differences(image.tested_drive, folder.tested_drive), std::vector<std::string>{});
    EXPECT_EQ(differences(image.c_drive, folder.c_drive), std::vector<std::string>{});
    // Only an F10 that restarts changes the start-up files.
    if (scenario().ending != app::RunEnding::restarted) {
        const auto& c_drive = kind().letter == 'C' ? folder.tested_drive : folder.c_drive;
        for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT"}) {
            ASSERT_TRUE(c_drive.contains(name)) << name;
            EXPECT_EQ(c_drive.at(name), start_up_files.at(name)) << name;
        }
    }
    // The run did its work on the files the table names.
    const std::string changed = scenario().changed;
    if (changed.empty()) return;
    const bool on_c = changed.find('/') == std::string::npos && kind().letter != 'C';
    const auto& files = on_c ? folder.c_drive : folder.tested_drive;
    const auto& before = on_c ? start_up_files : files_for_tested();
    ASSERT_TRUE(files.contains(changed)) << changed;
    EXPECT_NE(files.at(changed), before.contains(changed) ? before.at(changed) : "") << changed;
}

INSTANTIATE_TEST_SUITE_P(Drives, ImageDriveTest,
                         ::testing::Combine(::testing::ValuesIn(drive_kinds),
                                            ::testing::ValuesIn(scenarios)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) + "_" +
                                    std::get<1>(tested.param).name;
                         });

// "1,457,664" for 1457664.
std::string with_commas(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// F4's drive capacity on an image: its clusters as fsck.fat -v counts them.
TEST(ImageDriveCapacity, IsTheImagesClustersAsFsckCountsThem) {
    for (const DriveKind& kind : {drive_kinds[1], drive_kinds[2]}) {
        SCOPED_TRACE(kind.name);
        FatImage image;
        kind.make(image);
        image.put("::/CONFIG.SYS", std::string(30000, 'c'));
        const std::string report = image.fsck("-v").output;
        std::smatch cluster, counts;
        ASSERT_TRUE(std::regex_search(report, cluster, std::regex("(\\d+) bytes per cluster")));
        ASSERT_TRUE(std::regex_search(report, counts, std::regex("(\\d+)/(\\d+) clusters")));
        const std::uint64_t bytes = std::stoull(cluster[1]);
        const std::uint64_t used = std::stoull(counts[1]);
        const std::uint64_t total = std::stoull(counts[2]);

        machine::Profile profile = machine::default_profile(image.folder.path());
        profile.drives.front().folder.clear();
        profile.drives.front().image = image.path;
        profile.drives.front().image_name = "dos.img";
        testing::HeadlessRun run(std::move(profile));
        info::show_drive_capacity(*run.console, 3);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += run.row_text(row) + "\n";
        const std::string expected = "Capacity = +" + with_commas(total * bytes) + " +In Use  = +" +
                                     with_commas(used * bytes) + " +Available = +" +
                                     with_commas((total - used) * bytes);
        EXPECT_TRUE(std::regex_search(screen, std::regex(expected))) << expected << "\n" << screen;
    }
}

}  // namespace
}  // namespace tarno
