// A switch on a machine whose drives are FAT images, stopped after each of
// its host calls in turn (the image's writes and syncs among them), as a kill
// or a power cut would stop it there: the next run finds the old files or the
// new ones, the kept pair one pair, no temporary file, and fsck.fat finds
// every image clean: the chains the stopped run left are freed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/crash_points.h"
#include "support/crash_switch.h"
#include "support/dying_host.h"
#include "support/fat_images.h"
#include "support/file_text.h"

namespace tarno::testing {
namespace {

struct Layout {
    const char* name;
    const char* program_directory;  // where the kept pair and the set files lie
    bool c_is_a_folder = false;     // C: a host folder, the program directory on D:'s image
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

const std::string old_config = "*      Old\r\nFILES=20\r\n";
const std::string old_autoexec = ":      Old\r\nPATH C:\\DOS\r\n";

class ImageSwitchCrashTest : public ::testing::TestWithParam<std::tuple<Layout, CrashSwitch>> {
protected:
    const Layout& layout() const { return std::get<0>(GetParam()); }
    const CrashSwitch& kind() const { return std::get<1>(GetParam()); }
    bool on_d() const { return layout().program_directory[0] == 'D'; }
    // The program directory's image, and the directory there ("::/TARNO").
    const FatImage& program_image() const { return on_d() ? d : c; }
    std::filesystem::path c_folder() const { return c.folder.path() / "c"; }
    std::string program() const {
        return std::string("::/") +
               (std::string(layout().program_directory).size() > 3 ? "TARNO/" : "");
    }

    void SetUp() override {
        d.path = c.folder.path() / "d.img";
        FatImage::make(c, "-F 12", 1440);
        FatImage::make(d, "-F 12", 1440);
        c.put("::/CONFIG.SYS", old_config);
        c.put("::/AUTOEXEC.BAT", old_autoexec);
        if (program() != "::/") program_image().make_directory("::/TARNO");
        program_image().put(program() + "SYSCFG.001", "*      New\r\nFILES=40\r\n");
        program_image().put(program() + "SYSEXEC.001", ":      New\r\nPATH C:\\NEW\r\n");
        program_image().put(program() + "CONFIG.PRV", "*      Kept\r\n");
        program_image().put(program() + "AUTOEXEC.PRV", ":      Kept\r\n");
        for (const FatImage* image : {&c, &d}) prepared.push_back(read(image->path));
    }
    // Every image as SetUp made it, and no record or temporary beside them.
    void prepare() const {
        for (const auto& entry : std::filesystem::directory_iterator(c.folder.path()))
            if (entry.path().filename().string().starts_with("."))
                std::filesystem::remove(entry.path());
        std::ofstream(c.path, std::ios::binary) << prepared[0];
        std::ofstream(d.path, std::ios::binary) << prepared[1];
        std::filesystem::remove_all(c_folder());
        std::filesystem::create_directory(c_folder());
        std::ofstream(c_folder() / "CONFIG.SYS", std::ios::binary) << old_config;
        std::ofstream(c_folder() / "AUTOEXEC.BAT", std::ios::binary) << old_autoexec;
    }

    machine::Profile profile() const {
        machine::Profile profile = machine::default_profile(c.folder.path());
        profile.drives.clear();
        for (const auto& [letter, image] : {std::pair{'C', &c}, std::pair{'D', &d}}) {
            machine::DriveProfile drive;
            drive.letter = letter;
            drive.image = image->path;
            drive.image_name = image->path.filename().string();
            if (letter == 'C' && layout().c_is_a_folder) drive = {'C', c_folder(), std::nullopt};
            profile.drives.push_back(drive);
        }
        profile.dos.current_directory = layout().program_directory;
        return profile;
    }

    // The four files a switch changes, by DOS path.
    ChangedFiles files() const {
        ChangedFiles found;
        for (const auto& [image, path] :
             {std::pair{&c, std::string("::/CONFIG.SYS")},
              std::pair{&c, std::string("::/AUTOEXEC.BAT")},
              std::pair{&program_image(), program() + "CONFIG.PRV"},
              std::pair{&program_image(), program() + "AUTOEXEC.PRV"}}) {
            if (image == &c && layout().c_is_a_folder) {
                const std::filesystem::path host = c_folder() / path.substr(3);
                found[path] =
                    std::filesystem::exists(host) ? std::optional(read(host)) : std::nullopt;
                continue;
            }
            const CommandResult typed = image->type(path);
            found[path] = typed.status == 0 ? std::optional(typed.output) : std::nullopt;
        }
        return found;
    }
    bool left_overs() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(c.folder.path()))
            if (entry.path().filename().string().starts_with(".tarno-copy-")) return true;
        return false;
    }

    static std::string read(const std::filesystem::path& path) { return file_text(path); }

    FatImage c;
    FatImage d;  // its image beside C:'s
    std::vector<std::string> prepared;
};

TEST_P(ImageSwitchCrashTest, StoppedAfterAnyHostCallTheNextRunHasTheOldOrTheNewFiles) {
    check_every_crash_point({
        .prepare = [&] { prepare(); },
        .files = [&] { return files(); },
        .change = [&](DyingHost& host) { run_crash_switch(profile(), host, kind().undo); },
        .profile = [&] { return profile(); },
        // The next run finishes or takes back the switch, and tells of what
        // it finished.
        .next_run =
            [](machine::Machine& next, bool left_mixed) {
                next.drives().finish_half_done_switch();
                expect_told_finished(next, left_mixed);
            },
        .check_nothing_left =
            [&] {
                EXPECT_FALSE(left_overs());
                EXPECT_EQ(c.fsck_report(), "");
                EXPECT_EQ(d.fsck_report(), "");
            },
    });
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImageSwitchCrashTest,
    ::testing::Combine(
        ::testing::Values(Layout{"program_directory_on_c", "C:\\TARNO"},
                          Layout{"program_directory_on_d", "D:\\TARNO"},
                          Layout{"all_in_the_root", "C:\\"},
                          Layout{"c_a_folder_program_directory_on_d", "D:\\TARNO", true}),
        ::testing::Values(CrashSwitch{"f10", false}, CrashSwitch{"undo_and_once_put_back", true})),
    [](const auto& tested) {
        return std::string(std::get<0>(tested.param).name) + "_" + std::get<1>(tested.param).name;
    });

}  // namespace
}  // namespace tarno::testing
