/*
 * Runs the DOS file operations of Drives against real temporary folders and checks both the result
 * or DosError and what is left on the host. Tests put host files in place, build a Drives over
 * them with make(), and act through DOS paths; error_of() turns a thrown DosFailure into a value
 * to compare. Path lookup, refusals and wildcard matches are tables of parameters over the same
 * fixture, so each row starts from freshly filled folders. The other tests cover links, opening,
 * listing, removing, renaming and directories, and the last one the mapping of host error numbers.
 */
#include "machine/dos/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "support/case_names.h"
#include "support/headless_run.h"
#include "unwritable.h"

namespace tarno::machine {
namespace {

namespace fs = std::filesystem;

// Drive C: holds TARNO\BootMenu.CFG, TARNO\syscfg.001 and DOS\; the current
// directory is C:\TARNO. Drive D: is a second folder.
class DrivesTest : public ::testing::Test {
protected:
    // The stored names mix upper and lower case, so a test can tell whether a result carries the
    // host's spelling or the one typed in the path.
    DrivesTest() {
        fs::create_directories(c.path() / "TARNO");
        fs::create_directories(c.path() / "DOS");
        c.write("TARNO/BootMenu.CFG", "A\r\n");
        c.write("TARNO/syscfg.001", "files=30\r\n");
        c.write("CONFIG.SYS", "*Work\r\n");
    }
    // Builds a new Drives on each call. A current directory that cannot be used makes the
    // constructor throw ProfileError, which error_of() does not catch.
    Drives make(const std::string& current = "C:\\TARNO") {
        return Drives(
            {DriveProfile{'C', c.path(), std::nullopt}, DriveProfile{'D', d.path(), std::nullopt}},
            current);
    }
    fs::path host(const std::string& relative) const {
        // The expected path is made canonical because the temporary folder may itself be reached
        // through a link, and the two paths are compared name by name. An empty relative path
        // returns the root alone: root / "" would end in a separator and no longer equal it.
        const fs::path root = fs::canonical(c.path());
        return relative.empty() ? root : root / relative;
    }

    // Returns the error of the DosFailure that the action throws. An exception of another type
    // passes through and fails the test by itself.
    static DosError error_of(const std::function<void()>& action) {
        try {
            action();
        } catch (const DosFailure& failure) {
            return failure.error;
        }
        // ADD_FAILURE records the failure and goes on, which is needed here since a fatal
        // assertion cannot be used in a function that returns a value. The io_error after it only
        // gives the caller something to compare.
        ADD_FAILURE() << "no DosFailure";
        return DosError::io_error;
    }

    // No drive maps the folder outside; it holds the targets of links that lead out of C:, so a
    // change in it shows that an operation left its drive.
    testing::TempFolder c, d, outside;
};

struct Resolution {
    const char* dos_path;
    const char* host;  // relative to drive C:'s folder
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Resolution& c, std::ostream* out) {
    *out << '"' << c.dos_path << '"';
}

class ResolutionTest : public DrivesTest, public ::testing::WithParamInterface<Resolution> {};

// Paths without a leading backslash start from C:\TARNO, the default of make().
TEST_P(ResolutionTest, FindsTheHostPath) {
    EXPECT_EQ(make().resolve(GetParam().dos_path), host(GetParam().host)) << GetParam().dos_path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResolutionTest,
    ::testing::Values(Resolution{"bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"BOOTMENU.CFG", "TARNO/BootMenu.CFG"},
                      Resolution{"C:\\tarno\\bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"c:/Tarno/BootMenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"C:bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{".\\bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"..\\tarno\\bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"\\TARNO\\.\\\\bootmenu.cfg", "TARNO/BootMenu.CFG"},
                      Resolution{"c:\\config.sys", "CONFIG.SYS"},
                      Resolution{"..\\..\\..\\config.sys", "CONFIG.SYS"},
                      Resolution{"\\..\\..", ""}, Resolution{"C:\\", ""},
                      Resolution{"NewFile.Txt", "TARNO/NewFile.Txt"},
                      Resolution{"ends.", "TARNO/ends"},
                      Resolution{"c:\\dos\\Himem.Sys", "DOS/Himem.Sys"}),
    testing::NumberedBy<&Resolution::dos_path>{});

// Host names that differ only in case are one DOS name. The first of them in
// byte order is the drive's entry, whichever spelling a path uses; the others
// are no entries of the drive, in listings, matches and opens alike.
TEST_F(DrivesTest, NamesThatDifferOnlyInCaseAreOneEntry) {
    // These are three files only where the host tells case apart. In byte order SAME.TXT comes
    // first, since 'A' (65) is less than 'a' (97) at the second letter, so it is the one that all
    // three spellings must reach.
    c.write("TARNO/Same.txt", "1");
    c.write("TARNO/SAME.TXT", "2");
    c.write("TARNO/same.txt", "3");
    fs::create_directories(c.path() / "TARNO" / "Games");
    fs::create_directories(c.path() / "TARNO" / "GAMES");
    c.write("TARNO/Games/SAVE.DAT", "second");
    // ONLY.TXT exists just in Games, which GAMES hides. Finding it would mean that the lookup had
    // gone into the folder that is no entry of the drive.
    c.write("TARNO/Games/ONLY.TXT", "second");
    c.write("TARNO/GAMES/SAVE.DAT", "first");
    Drives drives = make();
    for (const char* spelling : {"same.txt", "Same.txt", "SAME.TXT"})
        EXPECT_EQ(drives.resolve(spelling), host("TARNO/SAME.TXT")) << spelling;

    std::vector<std::string> listed;
    for (const DirectoryEntry& entry : drives.list_directory("c:\\tarno"))
        listed.push_back(entry.name);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"BootMenu.CFG", "GAMES", "SAME.TXT", "syscfg.001"}));

    std::vector<std::string> matched;
    for (const MatchedFile& file : drives.matching_files("Games\\*.*"))
        matched.push_back(file.dos_path);
    // The folder part stays as typed, "Games", although the file found is the one in GAMES; the
    // content read below proves which folder it was.
    EXPECT_EQ(matched, (std::vector<std::string>{"Games\\SAVE.DAT"}));
    EXPECT_TRUE(drives.matching_files("Games\\only.txt").empty());
    EXPECT_EQ(drives.matching_files("same.*").size(), 1u);

    const std::unique_ptr<DosFile> save = drives.open("Games\\save.dat", FileAccess::read);
    std::vector<std::uint8_t> bytes(16);
    // read() returns how many bytes it delivered, so the buffer of 16 is cut to the 5 of "first"
    // before the comparison.
    bytes.resize(save->read(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
    EXPECT_EQ(error_of([&] { drives.open("Games\\only.txt", FileAccess::read); }),
              DosError::file_not_found);
}

TEST_F(DrivesTest, AnotherDriveStartsAtItsRoot) {
    d.write("X.TXT", "x");
    // C:\TARNO is the current directory of C: alone, so "d:x.txt" has to be found in the root of
    // D:, under its stored name X.TXT.
    EXPECT_EQ(make().resolve("d:x.txt"), fs::canonical(d.path()) / "X.TXT");
}

struct Refusal {
    const char* dos_path;
    DosError error;
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << '"' << c.dos_path << '"';
}

class RefusalTest : public DrivesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, Refuses) {
    // Built outside the action, so that the error compared can come from resolve() only.
    Drives drives = make();
    EXPECT_EQ(error_of([&] { drives.resolve(GetParam().dos_path); }), GetParam().error)
        << GetParam().dos_path;
}

constexpr DosError bad = DosError::bad_file_name;

// A name has at most 8 characters and an extension at most 3: "toolongname" has 11 and "text" 4.
// Device names are refused in any folder and with any extension, as "con.txt" and "C:\DOS\prn"
// show. The form of a name is checked before its folder is looked for: "nodir\a*b" is a bad name,
// though nodir is missing too. Q: is a proper drive letter without a drive, hence path_not_found,
// while "1:" is no drive letter at all.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusalTest,
    ::testing::Values(Refusal{"nodir\\x.txt", DosError::path_not_found},
                      Refusal{"bootmenu.cfg\\x.txt", DosError::path_not_found},
                      Refusal{"Q:\\x.txt", DosError::path_not_found}, Refusal{"", bad},
                      Refusal{"toolongname.txt", bad}, Refusal{"a.text", bad},
                      Refusal{"a.b.c", bad}, Refusal{".abc", bad}, Refusal{"...", bad},
                      Refusal{"a b", bad}, Refusal{"a*.txt", bad}, Refusal{"a?", bad},
                      Refusal{"a\"b", bad}, Refusal{"a<b", bad}, Refusal{"a|b", bad},
                      Refusal{"a+b", bad}, Refusal{"a;b", bad}, Refusal{"a[1]", bad},
                      Refusal{"c:x:y", bad}, Refusal{"1:\\x", bad}, Refusal{"a\tb", bad},
                      Refusal{"nul", bad}, Refusal{"NUL:", bad}, Refusal{"con.txt", bad},
                      Refusal{"C:\\DOS\\prn", bad}, Refusal{"aux.x", bad}, Refusal{"com1", bad},
                      Refusal{"LPT1.TXT", bad}, Refusal{"clock$", bad}, Refusal{"nodir\\a*b", bad}),
    testing::NumberedBy<&Refusal::dos_path>{});

// DOS has no links: a path through a link is refused, and a link is no file,
// wherever it leads; so no path can be led out of its drive.
TEST_F(DrivesTest, SymbolicLinksAreRefused) {
    outside.write("secret.txt", "secret");
    fs::create_directory_symlink(outside.path(), c.path() / "TARNO" / "out");
    fs::create_directory_symlink(c.path() / "DOS", c.path() / "TARNO" / "bin");
    fs::create_symlink("../../..", c.path() / "TARNO" / "up");
    // This link leads to itself. The host would report ELOOP on following it, and the answer must
    // be the same access_denied as for the other links.
    fs::create_symlink("loop", c.path() / "TARNO" / "loop");
    fs::create_symlink(outside.path() / "secret.txt", c.path() / "TARNO" / "secret.txt");
    // The target does not exist. Opening such a link for writing in the plain way would create
    // created.txt in the outside folder, which is checked further down.
    fs::create_symlink(outside.path() / "created.txt", c.path() / "TARNO" / "dangle.txt");
    fs::create_symlink("BootMenu.CFG", c.path() / "TARNO" / "menu.lnk");
    Drives drives = make();
    // Here the link is a folder on the way to the name. "bin" leads to C:\DOS, inside the drive,
    // and is refused all the same.
    for (const char* path :
         {"out\\secret.txt", "out\\new.txt", "bin\\new.txt", "up\\x.txt", "loop\\x"}) {
        EXPECT_EQ(error_of([&] { drives.resolve(path); }), DosError::access_denied) << path;
    }
    // Here the link is the last part of the path, so every operation on a file has to refuse it by
    // itself: open in each mode, copy in both directions, remove and rename.
    for (const char* path : {"secret.txt", "dangle.txt", "menu.lnk", "loop"}) {
        for (const FileAccess access : {FileAccess::read, FileAccess::write, FileAccess::append}) {
            EXPECT_EQ(error_of([&] { drives.open(path, access); }), DosError::access_denied)
                << path;
        }
        EXPECT_EQ(error_of([&] { drives.copy("bootmenu.cfg", path); }), DosError::access_denied)
            << path;
        EXPECT_EQ(error_of([&] { drives.copy(path, "copied.txt"); }), DosError::access_denied)
            << path;
        EXPECT_EQ(error_of([&] { drives.remove(path); }), DosError::access_denied) << path;
        EXPECT_EQ(error_of([&] { drives.rename(path, "renamed"); }), DosError::access_denied)
            << path;
        EXPECT_FALSE(drives.is_directory(path)) << path;
    }
    EXPECT_FALSE(drives.is_directory("bin"));
    EXPECT_FALSE(fs::exists(outside.path() / "created.txt"));
    EXPECT_EQ(outside.read("secret.txt"), "secret");
    EXPECT_EQ(c.read("TARNO/BootMenu.CFG"), "A\r\n");
    // A copy from a refused source must not leave an empty or partial target behind.
    EXPECT_FALSE(fs::exists(c.path() / "TARNO" / "copied.txt"));
}

// A file with a second hard link, outside the drive: read as it is, never
// written in place, as a write would change the file outside; replaced by
// COPY, which renames a new file over the name and leaves the other one.
TEST_F(DrivesTest, AHardLinkedFileIsNeverWrittenInPlace) {
    outside.write("secret.txt", "secret");
    fs::create_hard_link(outside.path() / "secret.txt", c.path() / "TARNO" / "linked.txt");
    Drives drives = make();
    for (const FileAccess access : {FileAccess::write, FileAccess::append})
        EXPECT_EQ(error_of([&] { drives.open("linked.txt", access); }), DosError::access_denied);
    std::uint8_t bytes[16];
    EXPECT_EQ(drives.open("linked.txt", FileAccess::read)->read(bytes), 6u);
    // The refused opens must fail before they truncate or lengthen the file, since both names
    // share one content.
    EXPECT_EQ(outside.read("secret.txt"), "secret");
    drives.copy("bootmenu.cfg", "linked.txt");
    EXPECT_EQ(c.read("TARNO/linked.txt"), "A\r\n");
    EXPECT_EQ(outside.read("secret.txt"), "secret");
}

TEST_F(DrivesTest, ANewFileTakesTheNameAsSpelled) {
    Drives drives = make();
    // Opening for writing is enough to create the file. The returned DosFile is dropped at once,
    // so it is closed before the next open.
    drives.open("NewFile.Txt", FileAccess::write);
    EXPECT_TRUE(fs::exists(c.path() / "TARNO" / "NewFile.Txt"));
    drives.open("NEWFILE.TXT", FileAccess::append);  // the same file, not a second one
    // The three entries are BootMenu.CFG, syscfg.001 and NewFile.Txt; a fourth would mean that the
    // append had created NEWFILE.TXT beside the first spelling.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.path() / "TARNO"), {}), 3);
}

TEST_F(DrivesTest, OpeningRefusesWhatIsNoFile) {
    // A plain blocking open of a FIFO for reading waits until a writer comes, and none does here.
    // The open must therefore find out what the entry is without waiting, or the test hangs.
    ASSERT_EQ(::mkfifo((c.path() / "TARNO" / "pipe").c_str(), 0600), 0);
    Drives drives = make();
    EXPECT_EQ(error_of([&] { drives.open("missing.txt", FileAccess::read); }),
              DosError::file_not_found);
    EXPECT_EQ(error_of([&] { drives.open("c:\\dos", FileAccess::read); }), DosError::access_denied);
    EXPECT_EQ(error_of([&] { drives.open("pipe", FileAccess::read); }), DosError::access_denied);
}

struct Match {
    const char* dos_path;
    std::vector<std::string> names;  // as stored, in order
    std::vector<std::string> dos_paths;
};

void PrintTo(const Match& c, std::ostream* out) {
    *out << '"' << c.dos_path << '"';
}

class MatchTest : public DrivesTest, public ::testing::WithParamInterface<Match> {};

// Beside the fixture's files: names DOS cannot see, a device's name, a folder
// that matches, and links inside and outside the drive.
TEST_P(MatchTest, ListsTheMatchingFiles) {
    // With this second file "SYS*.00?" has two results, which makes their order count. The entries
    // added below it end in .001, so "*.001" fits all of them and must still return syscfg.001
    // alone.
    c.write("TARNO/syscfg.002", "x");
    c.write("TARNO/Long Name.001", "x");
    c.write("TARNO/nul.001", "x");
    fs::create_directory(c.path() / "TARNO" / "dir.001");
    fs::create_symlink("syscfg.002", c.path() / "TARNO" / "inside.001");
    outside.write("secret.001", "x");
    fs::create_symlink(outside.path() / "secret.001", c.path() / "TARNO" / "leaves.001");
    const std::vector<MatchedFile> files = make().matching_files(GetParam().dos_path);
    std::vector<std::string> names, dos_paths;
    for (const MatchedFile& file : files) {
        names.push_back(file.name);
        // The name is the stored spelling; dos_path is what a command can open again, with the
        // folder part exactly as it was typed.
        dos_paths.push_back(file.dos_path);
    }
    EXPECT_EQ(names, GetParam().names) << GetParam().dos_path;
    EXPECT_EQ(dos_paths, GetParam().dos_paths) << GetParam().dos_path;
}

// With wildcards, the typed text up to the last backslash or colon is put before the stored name:
// "c:\tarno\*.cfg" gives "c:\tarno\BootMenu.CFG". Without wildcards the whole path stays as typed.
// A missing file, a folder or a pattern that fits nothing yields an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Patterns, MatchTest,
    ::testing::Values(Match{"*.001", {"syscfg.001"}, {"syscfg.001"}},
                      Match{"SYS*.00?", {"syscfg.001", "syscfg.002"}, {"syscfg.001", "syscfg.002"}},
                      Match{"c:*.cfg", {"BootMenu.CFG"}, {"c:BootMenu.CFG"}},
                      Match{"..\\*.*", {"CONFIG.SYS"}, {"..\\CONFIG.SYS"}},
                      Match{"c:\\tarno\\*.cfg", {"BootMenu.CFG"}, {"c:\\tarno\\BootMenu.CFG"}},
                      Match{"d:*.*", {}, {}}, Match{"*.zzz", {}, {}},
                      // Without wildcards: the file itself, as written.
                      Match{"bootmenu.cfg", {"BootMenu.CFG"}, {"bootmenu.cfg"}},
                      Match{"missing.txt", {}, {}}, Match{"c:\\dos", {}, {}}),
    testing::NumberedBy<&Match::dos_path>{});

// An empty list is for patterns that are well formed and whose folder exists; the rest throws.
// Names in the folder part are checked for their form as well, so "bad name\*.*" is a bad file
// name and not a missing path. The characters before a star count towards the limit of 8, so
// "toolongname*" is too long.
TEST_F(DrivesTest, MatchingRefusesDirectoriesAndNamesThatLeadNowhere) {
    Drives drives = make();
    const struct {
        const char* dos_path;
        DosError expected;
    } table[] = {
        {"nodir\\*.*", DosError::path_not_found},
        {"bootmenu.cfg\\*.*", DosError::path_not_found},
        {"q:*.*", DosError::path_not_found},
        {"nodir\\x.txt", DosError::path_not_found},
        {"toolongname*.x", DosError::bad_file_name},
        {"*.long", DosError::bad_file_name},
        {"a|b*", DosError::bad_file_name},
        {"bad name\\*.*", DosError::bad_file_name},
    };
    for (const auto& row : table) {
        EXPECT_EQ(error_of([&] { drives.matching_files(row.dos_path); }), row.expected)
            << row.dos_path;
    }
}

// What a walk such as TREE sees of a directory: files and folders with DOS
// names, in name order; links and other names are left out.
TEST_F(DrivesTest, ListsADirectory) {
    fs::create_directory(c.path() / "TARNO" / "SUB");
    c.write("TARNO/Long Name.txt", "x");
    fs::create_directory_symlink(c.path() / "DOS", c.path() / "TARNO" / "bin");
    Drives drives = make();
    std::vector<std::pair<std::string, bool>> listed;
    for (const DirectoryEntry& entry : drives.list_directory("c:\\tarno"))
        listed.emplace_back(entry.name, entry.is_directory);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"BootMenu.CFG", false}, {"SUB", true}, {"syscfg.001", false}};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(drives.list_directory("\\").size(), 3u);  // CONFIG.SYS, DOS, TARNO
    EXPECT_EQ(error_of([&] { drives.list_directory("bootmenu.cfg"); }), DosError::path_not_found);
    // Listing a link answers path_not_found, as for a file or a missing name, whereas resolving a
    // path that goes through the same link answers access_denied.
    EXPECT_EQ(error_of([&] { drives.list_directory("bin"); }), DosError::path_not_found);
    EXPECT_EQ(error_of([&] { drives.list_directory("nodir"); }), DosError::path_not_found);
}

TEST_F(DrivesTest, RemovesFiles) {
    Drives drives = make();
    drives.remove("SYSCFG.001");
    EXPECT_FALSE(fs::exists(c.path() / "TARNO" / "syscfg.001"));
    EXPECT_EQ(error_of([&] { drives.remove("syscfg.001"); }), DosError::file_not_found);
    // An existing folder is not taken for a missing file: it gets access_denied and has to go
    // through remove_directory().
    EXPECT_EQ(error_of([&] { drives.remove("c:\\dos"); }), DosError::access_denied);
}

TEST_F(DrivesTest, RemovingAFileThatCannotBeWrittenIsRefused) {
    // By POSIX permission bits, deleting a file asks for write access to its folder, not to the
    // file itself. A bare unlink could therefore succeed on a read-only file, so the refusal has
    // to depend on the file.
    testing::Unwritable file(c.path() / "TARNO" / "BootMenu.CFG");
    if (!file.applied()) GTEST_SKIP() << "cannot make a file unwritable here";
    Drives drives = make();
    // permission_denied is a separate value from the access_denied that a folder or a link gets.
    EXPECT_EQ(error_of([&] { drives.remove("bootmenu.cfg"); }), DosError::permission_denied);
    EXPECT_TRUE(fs::exists(c.path() / "TARNO" / "BootMenu.CFG"));
}

TEST_F(DrivesTest, RenamesFiles) {
    Drives drives = make();
    // The steps build on each other: each rename starts from the name the one before it left. The
    // second one moves the file to another folder of the same drive.
    drives.rename("syscfg.001", "SYSCFG.BAK");
    EXPECT_EQ(c.read("TARNO/SYSCFG.BAK"), "files=30\r\n");
    drives.rename("syscfg.bak", "c:\\dos\\moved.txt");
    EXPECT_TRUE(fs::exists(c.path() / "DOS" / "moved.txt"));
    // The new name finds the very file that is being renamed. That must not count as a target that
    // already exists, or a change of case would be impossible.
    drives.rename("c:\\dos\\MOVED.TXT", "c:\\dos\\Moved.Txt");  // only the case changes
    EXPECT_TRUE(fs::exists(c.path() / "DOS" / "Moved.Txt"));
    EXPECT_FALSE(fs::exists(c.path() / "DOS" / "moved.txt"));
}

TEST_F(DrivesTest, RenameRefusals) {
    Drives drives = make();
    EXPECT_EQ(error_of([&] { drives.rename("missing", "x"); }), DosError::file_not_found);
    EXPECT_EQ(error_of([&] { drives.rename("syscfg.001", "bootmenu.cfg"); }),
              DosError::access_denied);
    // Unlike a change of case, the exact stored name is refused as a name already taken.
    EXPECT_EQ(error_of([&] { drives.rename("syscfg.001", "syscfg.001"); }),
              DosError::access_denied);  // its own name as stored
    // A rename stays on one drive. The host's rename cannot cross file systems either, and nothing
    // here falls back to copying.
    EXPECT_EQ(error_of([&] { drives.rename("syscfg.001", "d:\\x"); }), DosError::access_denied);
    EXPECT_EQ(error_of([&] { drives.rename("syscfg.001", "bad name"); }), DosError::bad_file_name);
    // Both files are read again after all refusals: neither the source was lost nor the existing
    // target overwritten.
    EXPECT_EQ(c.read("TARNO/syscfg.001"), "files=30\r\n");
    EXPECT_EQ(c.read("TARNO/BootMenu.CFG"), "A\r\n");
}

TEST_F(DrivesTest, MakesAndRemovesDirectories) {
    Drives drives = make();
    drives.make_directory("c:\\new");
    // The parent is found in any case, and each new folder is stored as typed, so the host gets
    // "new" and in it "Inner".
    drives.make_directory("C:\\NEW\\Inner");
    EXPECT_TRUE(fs::is_directory(c.path() / "new" / "Inner"));
    // C:\NEW still holds Inner, and a folder that is not empty is refused. This is why the
    // removals below go from the inside out.
    EXPECT_EQ(error_of([&] { drives.remove_directory("c:\\new"); }), DosError::access_denied);
    drives.remove_directory("c:\\new\\inner");
    drives.remove_directory("c:\\NEW");
    EXPECT_FALSE(fs::exists(c.path() / "new"));
}

TEST_F(DrivesTest, DirectoryRefusals) {
    Drives drives = make();
    // The lambdas hold drives by reference and run in the loop below, one after another on the
    // same object. A name already taken by a file or a folder refuses make_directory with
    // access_denied. For remove_directory, a file counts as a missing path. A root is refused even
    // when it is empty, as D: is here. C:\TARNO is both the current directory and not empty.
    const struct {
        std::function<void()> action;
        DosError error;
    } cases[] = {
        {[&] { drives.make_directory("c:\\dos"); }, DosError::access_denied},
        {[&] { drives.make_directory("c:\\config.sys"); }, DosError::access_denied},
        {[&] { drives.make_directory("c:\\none\\new"); }, DosError::path_not_found},
        {[&] { drives.make_directory("bad name"); }, DosError::bad_file_name},
        {[&] { drives.remove_directory("c:\\none"); }, DosError::path_not_found},
        {[&] { drives.remove_directory("c:\\config.sys"); }, DosError::path_not_found},
        {[&] { drives.remove_directory("c:\\"); }, DosError::access_denied},
        {[&] { drives.remove_directory("d:\\"); }, DosError::access_denied},
        {[&] { drives.remove_directory("c:\\tarno"); }, DosError::access_denied},
    };
    // Cases are counted from 1 in the message, as a std::function has nothing readable to print.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(error_of(cases[i].action), cases[i].error) << "case " << i + 1;
    EXPECT_EQ(c.read("CONFIG.SYS"), "*Work\r\n");
}

TEST_F(DrivesTest, TheCurrentDirectoryMustExistOnAMappedDrive) {
    // The drive letter comes back in upper case and the folder as TARNO, although both were given
    // in lower case.
    EXPECT_EQ(make("c:\\tarno").current_directory(), "C:\\TARNO");
    EXPECT_EQ(make("C:\\").current_directory(), "C:\\");
    // These errors come from the constructor, before any path is used, and as ProfileError: a bad
    // setting of the machine, not a failure that a DOS program sees. The three cases are a missing
    // folder, a file in place of a folder, and a drive that is not mapped.
    EXPECT_THROW(make("C:\\NOWHERE"), ProfileError);
    EXPECT_THROW(make("C:\\CONFIG.SYS"), ProfileError);
    EXPECT_THROW(make("E:\\"), ProfileError);
}

// Several host errors share one DOS error: a full disk, a used-up quota and a file grown too large
// are all disk_full. ELOOP, which an open with O_NOFOLLOW reports for a link, gives the
// access_denied that links get elsewhere. The host also reports ENOENT when a folder on the way is
// missing, so the number alone cannot yield path_not_found for that.
TEST(DosErrorTest, HostErrorsMapToTheDosMessages) {
    const std::pair<int, DosError> table[] = {
        {ENOENT, DosError::file_not_found},      {ENOTDIR, DosError::path_not_found},
        {EACCES, DosError::permission_denied},   {EROFS, DosError::permission_denied},
        {EISDIR, DosError::access_denied},       {ELOOP, DosError::access_denied},
        {EMFILE, DosError::too_many_files},      {ENFILE, DosError::too_many_files},
        {ENAMETOOLONG, DosError::bad_file_name}, {ENOSPC, DosError::disk_full},
        {EDQUOT, DosError::disk_full},           {EFBIG, DosError::disk_full},
        {ENOMEDIUM, DosError::not_ready},        {EIO, DosError::io_error},
    };
    for (const auto& [error_number, expected] : table) {
        EXPECT_EQ(dos_error_from_errno(error_number), expected) << error_number;
    }
}

}  // namespace
}  // namespace tarno::machine
