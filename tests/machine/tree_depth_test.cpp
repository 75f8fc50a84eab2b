// TREE on trees deeper than DOS can name: it lists exactly the directories
// whose DOS path fits 64 characters after the drive, and its memory and open
// files stay bounded by that depth, however deep the tree; a wide tree is
// listed whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/command/command_interpreter.h"
#include "machine/dos/drives.h"
#include "support/fat_images.h"
#include "support/headless_run.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t longest_dos_path = 64;

// A chain of `depth` directories, each named `name`, made one level at a time
// from the one above: its paths are far longer than the host allows.
void make_chain(const fs::path& root, const std::string& name, int depth) {
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        ::mkdirat(folder, name.c_str(), 0755);
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inner;
    }
    ::close(folder);
}

// Removes such a chain from the top: each time the second level takes the
// first one's place.
void remove_chain(const fs::path& root, const std::string& name) {
    const int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (;;) {
        const int first = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY);
        if (first < 0) break;
        const bool deeper = ::renameat(first, name.c_str(), top, "NEXT") == 0;
        ::close(first);
        ::unlinkat(top, name.c_str(), AT_REMOVEDIR);
        if (!deeper || ::renameat(top, "NEXT", top, name.c_str()) != 0) break;
    }
    ::close(top);
}

struct Listing {
    std::vector<std::string> paths;  // after "Path: "
    long peak_growth_kb = 0;         // of the process that ran TREE
};

// Runs "tree c:>tree.000" in a child process of its own, so that its peak
// memory can be told apart from the tests'.
Listing tree_of(const fs::path& drive) {
    const fs::path listing = drive / "tree.000";
    const fs::path growth = drive.parent_path() / (drive.filename().string() + ".kb");
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        {
            machine::Drives drives({{'C', drive, std::nullopt}}, "C:\\");
            machine::DosProfile dos{"6.22", "C:\\", {}, true};
            machine::CommandInterpreter interpreter(drives, dos);
            struct : machine::CommandOutput {
                void write(std::string_view) override {}
            } screen;
            interpreter.run("/C tree c:>tree.000", screen);
        }
        ::getrusage(RUSAGE_SELF, &after);
        std::ofstream(growth) << after.ru_maxrss - before.ru_maxrss;
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Listing result;
    std::ifstream(growth) >> result.peak_growth_kb;
    fs::remove(growth);
    std::ifstream in(listing, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Path: ")) result.paths.push_back(line.substr(6, line.size() - 7));
    fs::remove(listing);
    return result;
}

TEST(TreeDepth, DeepChainsAreListedAsFarAsDosCanNameThem) {
    const struct {
        std::string name;
        int depth;
    } chains[] = {{"A", 25000}, {"ABCDEFGH.IJK", 3000}};
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.name);
        const TempFolder folder = TempFolder::in_memory();
        const fs::path drive = folder.path() / "c";
        fs::create_directory(drive);
        make_chain(drive, chain.name, chain.depth);
        const Listing listing = tree_of(drive);
        remove_chain(drive, chain.name);

        std::vector<std::string> expected;
        for (std::string path = "\\" + chain.name; path.size() <= longest_dos_path;
             path += "\\" + chain.name)
            expected.push_back(path);
        EXPECT_EQ(listing.paths, expected);
        EXPECT_LT(listing.peak_growth_kb, 8 * 1024);
    }
}

// The same bound on a drive that is a FAT image.
TEST(TreeDepth, AnImagesDeepChainsAreListedAsFarAsDosCanNameThem) {
    const struct {
        std::string name;
        int depth;
    } chains[] = {{"A", 40}, {"ABCDEFGH.IJK", 8}};
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.name);
        FatImage image;
        FatImage::make(image, "-F 12", 1440);
        {
            machine::ImageFileSystem files = image.open();
            std::vector<std::string> names;
            for (int level = 0; level < chain.depth; ++level) {
                names.push_back(chain.name);
                files.make_directory(names);
            }
        }
        machine::DriveProfile drive;
        drive.letter = 'C';
        drive.image = image.path;
        drive.image_name = "dos.img";
        machine::Drives drives({drive}, "C:\\");
        machine::DosProfile dos{"6.22", "C:\\", {}, true};
        machine::CommandInterpreter interpreter(drives, dos);
        struct : machine::CommandOutput {
            std::string text;
            void write(std::string_view bytes) override { text += bytes; }
        } screen;
        interpreter.run("/C tree c:", screen);
        std::vector<std::string> paths;
        std::istringstream lines(screen.text);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Path: ")) paths.push_back(line.substr(6, line.size() - 7));

        std::vector<std::string> expected;
        for (std::string path = "\\" + chain.name; path.size() <= longest_dos_path;
             path += "\\" + chain.name)
            expected.push_back(path);
        EXPECT_EQ(paths, expected);
    }
}

TEST(TreeDepth, AWideTreeIsListedWhole) {
    const TempFolder folder = TempFolder::in_memory();
    const fs::path drive = folder.path() / "c";
    for (int outer = 0; outer < 100; ++outer) {
        const fs::path parent = drive / ("D" + std::to_string(outer));
        fs::create_directories(parent);
        for (int inner = 0; inner < 999; ++inner)
            fs::create_directory(parent / ("E" + std::to_string(inner)));
    }
    EXPECT_EQ(tree_of(drive).paths.size(), 100000u);
}

}  // namespace
}  // namespace tarno::testing
