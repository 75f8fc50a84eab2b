// COPY replaces its target atomically: killed at any moment, it leaves the old
// or the new file, and the next copy removes what the killed one left.

#include "machine/dos/atomic_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "dos_machine.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/dos/dos_error.h"
#include "machine/host/file_descriptor.h"
#include "machine/machine.h"
#include "machine/profile/profile.h"
#include "support/small_file_system.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

std::string random_bytes(std::size_t size, std::mt19937& random) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

int temporaries_in(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += machine::is_copy_temporary(entry.path().filename()) ? 1 : 0;
    return count;
}

std::string temporary_name(pid_t pid, int n) {
    return ".tarno-copy-" + std::to_string(pid) + "-" + std::to_string(n);
}

pid_t pid_of_an_ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Staged copies change their targets only when put in place, and a copy put
// in place can be taken back: the old content, or no file where there was none.
TEST(StagedCopy, ChangesTheTargetOnlyWhenPutInPlaceAndCanBeTakenBack) {
    DosMachine dos;
    dos.write(dos.c / "NEW.TXT", "new");
    dos.write(dos.c / "OLD.TXT", "old");
    for (const char* target : {"c:\\OLD.TXT", "c:\\MISSING.TXT"}) {
        SCOPED_TRACE(target);
        const fs::path host = dos.drives.resolve(target);
        {
            const auto staged = dos.drives.stage_copy("c:\\NEW.TXT", target);
            EXPECT_EQ(temporaries_in(dos.c), 1);
            EXPECT_NE(dos.read(host), "new");
            staged->put_in_place();
            EXPECT_EQ(dos.read(host), "new");
            EXPECT_TRUE(staged->take_back());
            EXPECT_EQ(fs::exists(host), target[3] == 'O');
            if (fs::exists(host)) {
                EXPECT_EQ(dos.read(host), "old");
            }
        }
        EXPECT_EQ(temporaries_in(dos.c), 0);
    }
    {
        const auto staged = dos.drives.stage_copy("c:\\NEW.TXT", "c:\\OLD.TXT");
        staged->put_in_place();
    }
    EXPECT_EQ(dos.read(dos.c / "OLD.TXT"), "new");
    EXPECT_EQ(temporaries_in(dos.c), 0);
}

// A copy with a kept file: when put in place, the file it replaces becomes the
// kept one, the very file where the host can link it (a copy on another file
// system or another drive), and taking the copy back puts back the older kept
// file too; a missing target keeps no file. Nothing is left beside either.
TEST(StagedCopy, KeepsTheReplacedFileAndTakesItBackWithTheTarget) {
    const struct {
        const char* name;
        bool target, older_kept, other_file_system, taken_back;
        bool other_drive = false;
    } cases[] = {
        {"replaces and keeps", true, false, false, false},
        {"replaces an older kept file", true, true, false, false},
        {"taken back, the older kept file too", true, true, false, true},
        {"taken back, no kept file as before", true, false, false, true},
        {"no target: the older kept file goes", false, true, false, false},
        {"no target, taken back: the older kept file returns", false, true, false, true},
        {"kept on another drive", true, true, false, false, true},
        {"taken back on another drive", true, true, false, true, true},
        {"no target, another drive: the older kept file goes", false, true, false, false, true},
        {"no target, another drive, taken back", false, true, false, true, true},
        // Last: without root these cannot run, and skip the rest.
        {"kept on another file system", true, true, true, false},
        {"taken back on another file system", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DosMachine dos;
        const fs::path keep_folder = c.other_drive ? dos.d / "KEEP" : dos.c / "KEEP";
        const std::string keep_as = std::string(c.other_drive ? "d" : "c") + ":\\KEEP\\OLD.PRV";
        fs::create_directory(keep_folder);
        std::optional<SmallFileSystem> other;
        if (c.other_file_system) {
            other.emplace(1 << 20, keep_folder);
            if (!other->available()) GTEST_SKIP() << "needs root to mount a file system";
        }
        dos.write(dos.c / "NEW.TXT", "new");
        if (c.target) dos.write(dos.c / "OLD.TXT", "old");
        if (c.older_kept) dos.write(keep_folder / "OLD.PRV", "older");
        const fs::path kept = keep_folder / "OLD.PRV";
        const auto inode = [](const fs::path& path) {
            struct stat status {};
            ::stat(path.c_str(), &status);
            return std::pair(status.st_dev, status.st_ino);
        };
        const auto old_inode = inode(dos.c / "OLD.TXT");
        {
            const auto staged = dos.drives.stage_copy("c:\\NEW.TXT", "c:\\OLD.TXT", keep_as);
            EXPECT_EQ(dos.read(dos.c / "OLD.TXT"), c.target ? "old" : "");
            staged->put_in_place();
            EXPECT_EQ(dos.read(dos.c / "OLD.TXT"), "new");
            EXPECT_EQ(fs::exists(kept), c.target);
            if (c.target) {
                EXPECT_EQ(dos.read(kept), "old");
                EXPECT_EQ(inode(kept) == old_inode, !c.other_file_system && !c.other_drive);
            }
            if (c.taken_back) {
                EXPECT_TRUE(staged->take_back());
                EXPECT_EQ(fs::exists(dos.c / "OLD.TXT"), c.target);
                EXPECT_EQ(dos.read(dos.c / "OLD.TXT"), c.target ? "old" : "");
                EXPECT_EQ(fs::exists(kept), c.older_kept);
                if (c.older_kept) {
                    EXPECT_EQ(dos.read(kept), "older");
                }
            }
        }
        EXPECT_EQ(temporaries_in(dos.c), 0);
        EXPECT_EQ(temporaries_in(keep_folder), 0);
        for (const fs::path& file : {dos.c / "OLD.TXT", kept})
            if (fs::exists(file)) {
                EXPECT_EQ(fs::hard_link_count(file), 1u) << file;
            }
    }
}

// A failure tells which of its files it was about: the source, the target or
// where the replaced file is to be kept.
TEST(StagedCopy, AFailureNamesItsFile) {
    DosMachine dos;
    dos.write(dos.c / "NEW.TXT", "new");
    fs::create_directory(dos.c / "DIR");
    using File = machine::CopyFailure::File;
    const struct {
        const char *from, *to, *keep_as;
        machine::DosError error;
        File file;
    } cases[] = {
        {"c:\\NONE.TXT", "c:\\A.TXT", "", machine::DosError::file_not_found, File::source},
        {"c:\\NEW.TXT", "c:\\NODIR\\A.TXT", "", machine::DosError::path_not_found, File::target},
        {"c:\\NEW.TXT", "c:\\DIR", "", machine::DosError::access_denied, File::target},
        {"c:\\NEW.TXT", "c:\\A.TXT", "c:\\DIR", machine::DosError::access_denied, File::kept},
        {"c:\\NEW.TXT", "c:\\A.TXT", "c:\\NODIR\\A.PRV", machine::DosError::path_not_found,
         File::kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " " + c.keep_as);
        try {
            dos.drives.stage_copy(c.from, c.to, c.keep_as);
            ADD_FAILURE() << "staged";
        } catch (const machine::CopyFailure& failure) {
            EXPECT_EQ(failure.error, c.error);
            EXPECT_EQ(failure.file, c.file);
        }
    }
}

TEST(AtomicCopy, TargetIsAlwaysTheOldOrTheNewFileWhenTheCopyIsKilled) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    DosMachine dos;
    const std::string first = random_bytes(4 << 20, random);
    const std::string second = random_bytes((3 << 20) + 123, random);
    DosMachine::write(dos.c / "first.bin", first);
    DosMachine::write(dos.c / "second.bin", second);
    DosMachine::write(dos.c / "target.bin", first);

    // Kill within a few copies' time, so that kills land in every phase of one.
    const auto start = std::chrono::steady_clock::now();
    dos.run("copy second.bin target.bin");
    dos.run("copy first.bin target.bin");
    const auto copy_time = (std::chrono::steady_clock::now() - start) / 2;
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(copy_time * 3).count() + 1000);

    int changes = 0;
    int kills_leaving_a_temporary = 0;
    for (int i = 0; i < 200 && (i < 60 || changes == 0 || kills_leaving_a_temporary == 0); ++i) {
        const bool holds_first = DosMachine::read(dos.c / "target.bin") == first;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child first copies the content that the target does not hold.
            const char* lines[2] = {"copy first.bin target.bin >nul",
                                    "copy second.bin target.bin >nul"};
            for (int n = holds_first ? 1 : 0;; n ^= 1) dos.run(lines[n]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string content = DosMachine::read(dos.c / "target.bin");
        ASSERT_TRUE(content == first || content == second)
            << "iteration " << i << ", " << content.size() << " bytes";
        changes += (content == first) != holds_first ? 1 : 0;
        kills_leaving_a_temporary += temporaries_in(dos.c) > 0 ? 1 : 0;
    }
    // The kills did land both after a rename and in the middle of a copy.
    EXPECT_GT(changes, 0);
    EXPECT_GT(kills_leaving_a_temporary, 0);

    EXPECT_EQ(dos.run("copy second.bin target.bin"), "        1 file(s) copied\r\n");
    EXPECT_EQ(temporaries_in(dos.c), 0);
    EXPECT_EQ(DosMachine::read(dos.c / "target.bin"), second);
}

TEST(AtomicCopy, RemovesOnlyTheTemporariesOfCopiesThatNoLongerRun) {
    DosMachine dos;
    DosMachine::write(dos.c / "source", "new");
    const std::string ended = temporary_name(pid_of_an_ended_process(), 0);
    const std::string own_unlocked = temporary_name(::getpid(), 7);
    const std::string own_locked = temporary_name(::getpid(), 8);
    for (const std::string& name : {ended, own_unlocked, own_locked, std::string(".tarno-copy-x")})
        DosMachine::write(dos.c / name, "partial");
    // A copy in progress holds a lock on its temporary file.
    const machine::FileDescriptor held(::open((dos.c / own_locked).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);

    dos.drives.copy("source", "target");
    EXPECT_EQ(DosMachine::read(dos.c / "target"), "new");
    EXPECT_FALSE(fs::exists(dos.c / ended));
    EXPECT_FALSE(fs::exists(dos.c / own_unlocked));
    EXPECT_TRUE(fs::exists(dos.c / own_locked));
    EXPECT_TRUE(fs::exists(dos.c / ".tarno-copy-x"));  // not a name a copy gives
}

// A copy killed during F10 leaves its temporary beside c:\autoexec.bat; the
// next start of the machine removes it, before any copy runs.
TEST(AtomicCopy, StartingTheMachineRemovesTheTemporariesOfKilledCopies) {
    TempFolder c;
    const std::string ended = temporary_name(pid_of_an_ended_process(), 0);
    c.write(ended, std::string(1 << 20, 'x'));
    fs::create_directory(c.path() / "TARNO");
    c.write("TARNO/" + ended, "x");  // not a root: left for the next copy there
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keyboard;
    const machine::Machine machine(machine::default_profile(c.path()), display, keyboard);
    EXPECT_FALSE(c.exists(ended));
    EXPECT_TRUE(c.exists("TARNO/" + ended));
}

TEST(AtomicCopy, FailureLeavesTheTargetAndNoTemporary) {
    DosMachine dos;
    DosMachine::write(dos.c / "target", "old");
    try {
        dos.drives.copy("missing", "target");
        ADD_FAILURE() << "no failure";
    } catch (const machine::DosFailure& failure) {
        EXPECT_EQ(failure.error, machine::DosError::file_not_found);
    }
    fs::create_directory(dos.c / "folder");
    EXPECT_THROW(dos.drives.copy("folder", "target"), machine::DosFailure);  // not a file
    EXPECT_EQ(DosMachine::read(dos.c / "target"), "old");
    EXPECT_EQ(temporaries_in(dos.c), 0);
}

}  // namespace
}  // namespace tarno::testing
