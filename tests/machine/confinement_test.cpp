// A DOS path stays inside its drive while the host changes underneath: links
// put in place of files and folders between the check and the open, and the
// drive's folder itself replaced after start-up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "machine/command/command_interpreter.h"
#include "machine/dos/drives.h"
#include "support/headless_run.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

class Screen : public machine::CommandOutput {
public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

void write_file(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& file) {
    return testing::file_text(file);
}

// <root>/c is drive C:, <root>/outside holds what must never reach it.
struct RacedDrive {
    TempFolder root = TempFolder::in_memory();
    fs::path c = root.path() / "c";
    fs::path outside = root.path() / "outside";
    RacedDrive() {
        fs::create_directories(c / "SUB");
        fs::create_directories(outside);
        write_file(outside / "secret", std::string(4096, 'S'));
        write_file(outside / "SYSEXEC.002", std::string(4096, 'S'));
        write_file(c / "SYSEXEC.001", std::string(4096, 'a'));
        write_file(c / "SUB" / "SYSEXEC.002", std::string(4096, 'b'));
        write_file(c / "AUTOEXEC.BAT", "old\r\n");
        write_file(c / "CONFIG.SYS", "old\r\n");
    }
    machine::Drives drives() const { return machine::Drives({{'C', c, std::nullopt}}, "C:\\"); }
};

// One thread swaps a file and a folder of the drive for links to the outside
// and back, as fast as it can; meanwhile COPY runs 20,000 times from them.
// Every copy either takes the drive's own bytes or is refused: no byte from
// outside ever reaches a target.
TEST(Confinement, LinksSwappedInDuringCopiesNeverBringOutsideBytes) {
    RacedDrive drive;
    machine::Drives drives = drive.drives();
    const machine::DosProfile dos{"6.22", "C:\\", {}, true};
    machine::CommandInterpreter interpreter(drives, dos);

    // The spare entries have names DOS cannot see, and are swapped in with
    // one atomic exchange, so the names COPY uses always exist.
    ASSERT_EQ(::symlink((drive.outside / "secret").c_str(), (drive.c / ".file-link").c_str()), 0);
    ASSERT_EQ(::symlink(drive.outside.c_str(), (drive.c / ".folder-link").c_str()), 0);
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        const int folder = ::open(drive.c.c_str(), O_RDONLY | O_DIRECTORY);
        while (!stop) {
            ::renameat2(folder, ".file-link", folder, "SYSEXEC.001", RENAME_EXCHANGE);
            ::renameat2(folder, ".folder-link", folder, "SUB", RENAME_EXCHANGE);
            ++swaps;
        }
        ::close(folder);
    });

    int copied = 0;
    int refused = 0;
    for (int i = 0; i < 20000; ++i) {
        const bool autoexec = i % 2 == 0;
        Screen screen;
        interpreter.run(autoexec ? "/C copy sysexec.001 c:\\autoexec.bat"
                                 : "/C copy sub\\sysexec.002 c:\\config.sys",
                        screen);
        const std::string target = read_file(drive.c / (autoexec ? "AUTOEXEC.BAT" : "CONFIG.SYS"));
        if (target.find('S') != std::string::npos) {
            ADD_FAILURE() << "copy " << i << " brought outside bytes: " << screen.text;
            break;
        }
        (screen.text.find("1 file(s) copied") != std::string::npos ? copied : refused)++;
    }
    stop = true;
    swapper.join();
    // Both sides of the race happened, many times over.
    EXPECT_GT(copied, 100);
    EXPECT_GT(refused, 100);
    EXPECT_GT(swaps, 1000);
}

// The drive's folder is renamed away after start-up and a link to another
// folder put in its place: the drive goes on with the folder it opened.
TEST(Confinement, AReplacedDriveFolderDoesNotRedirectTheDrive) {
    RacedDrive drive;
    machine::Drives drives = drive.drives();
    const machine::DosProfile dos{"6.22", "C:\\", {}, true};
    machine::CommandInterpreter interpreter(drives, dos);
    const fs::path moved = drive.root.path() / "moved";
    fs::rename(drive.c, moved);
    fs::create_directory_symlink(drive.outside, drive.c);

    Screen screen;
    interpreter.run("/C copy sysexec.001 c:\\autoexec.bat", screen);
    EXPECT_EQ(screen.text, "        1 file(s) copied\r\n");
    drives.open("c:\\new.txt", machine::FileAccess::write);
    drives.rename("c:\\sub\\sysexec.002", "c:\\sysexec.003");

    EXPECT_EQ(read_file(moved / "AUTOEXEC.BAT"), std::string(4096, 'a'));
    EXPECT_TRUE(fs::exists(moved / "new.txt"));
    EXPECT_TRUE(fs::exists(moved / "sysexec.003"));
    EXPECT_FALSE(fs::exists(drive.outside / "AUTOEXEC.BAT"));
    EXPECT_FALSE(fs::exists(drive.outside / "new.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.outside), {}), 2);
}

}  // namespace
}  // namespace tarno::testing
