// TREE: the directory listing of a whole drive, its order, what it leaves out,
// and its messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_machine.h"
#include "support/faulty_host.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

// The "Path:" lines of a listing, in order.
std::vector<std::string> path_lines(const std::string& listing) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find("\r\n", start);
        // Without a further line end, end is npos and substr simply takes the rest of the text;
        // the loop then stops below.
        const std::string line = listing.substr(start, end - start);
        if (line.starts_with("Path:")) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// GoogleTest builds a new fixture for each test, so directories and settings changed in one do not
// reach the next.
class TreeTest : public ::testing::Test {
protected:
    DosMachine dos;

    void make_directories(const fs::path& drive, const std::vector<std::string>& paths) const {
        // Missing parents are made too, so "DOS/UTIL" gives two directories, and one that already
        // exists is no error.
        for (const std::string& path : paths) fs::create_directories(drive / path);
    }
};

TEST_F(TreeTest, ListsEveryDirectoryWithItsSubdirectories) {
    make_directories(dos.c, {"DOS/UTIL", "GAMES"});
    DosMachine::write(dos.c / "DOS" / "EDIT.COM", "x");  // files are not listed
    EXPECT_EQ(dos.run("tree c:"),
              "DIRECTORY PATH LISTING\r\n"
              "\r\n"
              "Path: \\DOS\r\n"
              "\r\n"
              "Sub-directories:  UTIL\r\n"
              "\r\n"
              "Path: \\DOS\\UTIL\r\n"
              "\r\n"
              "Sub-directories:  None\r\n"
              "\r\n"
              "Path: \\GAMES\r\n"
              "\r\n"
              "Sub-directories:  None\r\n"
              "\r\n");
}

TEST_F(TreeTest, SeveralSubdirectoriesStandOneBelowTheOther) {
    make_directories(dos.c, {"DOS/A", "DOS/B"});
    const std::string listing = dos.run("tree");
    // "Sub-directories:  " is 18 characters wide, and the second name is indented by as many
    // spaces to stand under the first.
    EXPECT_NE(listing.find("Sub-directories:  A\r\n                  B\r\n"), std::string::npos)
        << listing;
}

TEST_F(TreeTest, DepthFirstInNameOrderWithoutRegardToCase) {
    // Made out of order on purpose, b before A and y before X, so a listing in order of creation
    // would fail.
    make_directories(dos.c, {"b/z", "A/y", "A/X", "c"});
    EXPECT_EQ(path_lines(dos.run("tree c:\\")),
              (std::vector<std::string>{"Path: \\A", "Path: \\A\\X", "Path: \\A\\y", "Path: \\b",
                                        "Path: \\b\\z", "Path: \\c"}));
}

TEST_F(TreeTest, LeavesOutWhatDosCannotSeeAndNeverFollowsLinks) {
    // Neither ".git" nor "Long folder name" is a valid 8.3 name; "objects" would be one, but it
    // goes unlisted with its parent.
    make_directories(dos.c, {"DOS", ".git/objects", "Long folder name", "INSIDE/DEEP"});
    TempFolder outside;
    fs::create_directories(outside.path() / "SECRET");
    // None of the four links may appear, not even as a name without contents. LOOP would make a
    // walk that follows links go round without end, and LINK would show DEEP a second time.
    fs::create_directory_symlink(outside.path(), dos.c / "OUT");       // leaves the drive
    fs::create_directory_symlink(dos.c / "INSIDE", dos.c / "LINK");    // stays inside
    fs::create_directory_symlink(dos.c, dos.c / "DOS" / "LOOP");       // back to the root
    fs::create_directory_symlink(dos.c / "GONE", dos.c / "DANGLING");  // leads nowhere
    EXPECT_EQ(path_lines(dos.run("tree c:")),
              (std::vector<std::string>{"Path: \\DOS", "Path: \\INSIDE", "Path: \\INSIDE\\DEEP"}));
}

// Host names that differ only in case are one DOS name: the first in byte
// order is the directory, the others are left out with all they hold.
TEST_F(TreeTest, NamesThatDifferOnlyInCaseAreOneDirectory) {
    // Upper case sorts before lower case in bytes, so the order is GAMES, Games, games: GAMES wins
    // and brings ARCADE, while SAVES and CARDS vanish with their parents. This needs a host file
    // system that tells case apart.
    make_directories(dos.c, {"Games/SAVES", "GAMES/ARCADE", "games/CARDS", "dos/UTIL"});
    // "DOS" sorts before "dos", so the name belongs to a file. Files are not listed, and the
    // directory dos is left out together with UTIL.
    DosMachine::write(dos.c / "DOS", "a file takes the name first");
    EXPECT_EQ(path_lines(dos.run("tree c:")),
              (std::vector<std::string>{"Path: \\GAMES", "Path: \\GAMES\\ARCADE"}));
}

// A folder that cannot be opened is still a directory of the drive: it is
// listed, as one without sub-directories.
TEST_F(TreeTest, AFolderThatCannotBeOpenedIsListedWithoutSubdirectories) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every folder";
    make_directories(dos.c, {"A", "LOCKED/INNER", "Z"});
    fs::permissions(dos.c / "LOCKED", fs::perms::none);
    const std::string listing = dos.run("tree c:");
    // Access is given back before the checks, so the folder can be entered again whatever they
    // find.
    fs::permissions(dos.c / "LOCKED", fs::perms::owner_all);
    EXPECT_EQ(path_lines(listing),
              (std::vector<std::string>{"Path: \\A", "Path: \\LOCKED", "Path: \\Z"}));
    EXPECT_NE(listing.find("Path: \\LOCKED\r\n\r\nSub-directories:  None\r\n"), std::string::npos)
        << listing;
}

// The same with a host that refuses the opens, for whoever runs the tests.
TEST(TreeFaultTest, AFolderTheHostRefusesIsListedWithoutSubdirectories) {
    TempFolder root;
    fs::create_directories(root.path() / "c" / "LOCKED" / "INNER");
    fs::create_directories(root.path() / "c" / "LOCKME" / "DEEP");
    // This LOCKED sits below a folder that does open. Its name comes from reading OPEN, so it must
    // be listed although it cannot be opened itself.
    fs::create_directories(root.path() / "c" / "OPEN" / "LOCKED");
    FaultyHost host;
    // Both LOCKED and LOCKME contain this text, so neither INNER nor DEEP can be reached.
    host.fail_opens(EACCES, "LOCK");
    machine::Drives drives({{'C', root.path() / "c", std::nullopt}}, "C:\\", host);
    machine::DosProfile dos{"6.22", "C:\\", {}, true};
    machine::CommandInterpreter interpreter(drives, dos);
    CapturedScreen screen;
    interpreter.run("/C tree c:", screen);
    EXPECT_EQ(path_lines(screen.text),
              (std::vector<std::string>{"Path: \\LOCKED", "Path: \\LOCKME", "Path: \\OPEN",
                                        "Path: \\OPEN\\LOCKED"}));
    // The path lines alone would miss a name printed under "Sub-directories:", so the whole text
    // is searched.
    EXPECT_EQ(screen.text.find("INNER"), std::string::npos) << screen.text;
}

TEST_F(TreeTest, DriveWithoutDirectories) {
    EXPECT_EQ(dos.run("tree d:"), "DIRECTORY PATH LISTING\r\n\r\nNo sub-directories exist\r\n");
}

TEST_F(TreeTest, Messages) {
    struct Case {
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {"tree e:", "Invalid drive specification\r\n"},
        {"tree c:\\dos", "Invalid path - c:\\dos\r\n"},
        {"tree c: d:", "Too many parameters - d:\r\n"},
        {"tree /f", "Invalid switch - /f\r\n"},
    };
    // The directory exists, so "tree c:\\dos" is refused for naming a path below the root and not
    // for a missing one. The message repeats the argument in the case it was typed.
    fs::create_directory(dos.c / "DOS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dos.run(c.line), c.message);
    }
}

TEST_F(TreeTest, MessagesGoWhereTheListingGoes) {
    // The screen gets nothing: the error text follows the redirection just as a listing would.
    EXPECT_EQ(dos.run("tree e:>tree.000"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "tree.000"), "Invalid drive specification\r\n");
}

TEST_F(TreeTest, MachineWithoutTree) {
    dos.dos.tree = false;
    EXPECT_EQ(dos.run("tree c:"), "Bad command or file name\r\n");
    // The redirection still takes effect for a command the machine lacks, so the file is made and
    // holds the message.
    EXPECT_EQ(dos.run("tree c:>tree.000"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "tree.000"), "Bad command or file name\r\n");
}

TEST_F(TreeTest, LongListingIntoAFileKeepsItsOrder) {
    // More than the listing's output buffer holds, so it reaches the file in
    // several pieces.
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 keeps the names equally long, so name order is number order; with
        // plain numbers D10 would come before D2.
        const std::string top = "D" + std::to_string(100 + i);
        expected.push_back("Path: \\" + top);
        for (int j = 0; j < 40; ++j) {
            const std::string inner = "S" + std::to_string(100 + j);
            fs::create_directories(dos.d / top / inner);
            expected.push_back("Path: \\" + top + "\\" + inner);
        }
    }
    EXPECT_EQ(dos.run("tree d:>tree.000"), "");
    const std::string listing = DosMachine::read(dos.c / "tree.000");
    // Guards the premise of the test. An inner directory takes 46 bytes (18 for its path line, 24
    // for the \"None\" line, 4 for two empty lines), so the 1600 of them alone give 73600.
    EXPECT_GT(listing.size(), 65536u);
    EXPECT_EQ(path_lines(listing), expected);
}

}  // namespace
}  // namespace tarno::testing
