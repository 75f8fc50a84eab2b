// The built-in command interpreter: COPY, DEL, REN, SET, redirection, messages,
// and lines that hold shell metacharacters.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dos_machine.h"
#include "machine/dos/atomic_copy.h"
#include "unwritable.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view one_copied = "        1 file(s) copied\r\n";
constexpr std::string_view none_copied = "        0 file(s) copied\r\n";
// The whole environment of the test machine in the order SET prints it. The same text is expected
// on the screen and in redirected files, so line ends are CR LF in both.
constexpr std::string_view environment_listing =
    "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\DOS;C:\\UTIL\r\nPROMPT=$p$g\r\n";
// The length is given because the literal holds a NUL: without it the string would end after the 6
// bytes of "line\r\n". The bytes run 6 + 4 + 4 = 14, and 0x1A, the DOS end-of-file mark, sits in
// the middle, so a copy that stopped at either byte would lose " end".
const std::string binary_bytes("line\r\n\0\x1a\xff\x80 end", 14);

// Every entry below a folder, as relative paths.
std::set<std::string> tree_of(const fs::path& folder) {
    // A set makes the comparison independent of the order in which the host lists a folder.
    // Folders count as entries too, so an empty "sub" shows up in the result.
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.insert(fs::relative(entry.path(), folder).string());
    return entries;
}

// Every test starts from its own machine with a.txt and an empty "sub" on C:. Several tests count
// on that folder being empty, so a file added here would change the messages and trees they
// expect.
class InterpreterTest : public ::testing::Test {
protected:
    DosMachine dos;

    void SetUp() override {
        DosMachine::write(dos.c / "a.txt", binary_bytes);
        fs::create_directory(dos.c / "sub");
    }
};

TEST_F(InterpreterTest, CopyOneFileByteForByte) {
    struct Case {
        std::string line;
        fs::path copy;  // relative to the root
    };
    const Case cases[] = {
        {"copy a.txt b.txt", "c/b.txt"},
        {"COPY A.TXT NewName.Txt", "c/NewName.Txt"},  // a new file takes the name as spelled
        {"copy a.txt sub", "c/sub/a.txt"},            // into a directory
        {"copy a.txt sub\\", "c/sub/a.txt"},
        {"copy a.txt d:", "d/a.txt"},  // a drive root
        {"copy c:\\a.txt d:\\", "d/a.txt"},
        {"copy a.txt d:\\new.txt", "d/new.txt"},
        {"copy /b a.txt b.txt /v", "c/b.txt"},  // switches accepted and ignored
        {"copy a.txt b.txt/Y", "c/b.txt"},
        {"copy/a a.txt b.txt", "c/b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Several cases share a target, such as c/b.txt. On a common machine a case that wrote
        // nothing could still find the right bytes left by an earlier one.
        DosMachine fresh;
        DosMachine::write(fresh.c / "a.txt", binary_bytes);
        fs::create_directory(fresh.c / "sub");
        EXPECT_EQ(fresh.run(c.line), one_copied);
        EXPECT_EQ(DosMachine::read(fresh.root.path() / c.copy), binary_bytes);
    }
}

// The source lies in "sub" while the current directory is the root, so source and target differ.
// With a source from the root itself the same form is refused as a copy onto itself.
TEST_F(InterpreterTest, CopyWithoutTargetCopiesIntoTheCurrentDirectory) {
    DosMachine::write(dos.c / "sub" / "x.txt", "x");
    EXPECT_EQ(dos.run("copy sub\\x.txt"), one_copied);
    EXPECT_EQ(DosMachine::read(dos.c / "x.txt"), "x");
}

TEST_F(InterpreterTest, CopyReplacesAnExistingTargetUnderItsOwnName) {
    DosMachine::write(dos.c / "CONFIG.SYS", "old config\r\n");
    ::chmod((dos.c / "CONFIG.SYS").c_str(), 0640);
    // The count of copied files goes to NUL with the rest of the output, so the screen stays empty
    // even though the copy succeeds.
    EXPECT_EQ(dos.run("copy a.txt c:\\config.sys >nul:"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "CONFIG.SYS"), binary_bytes);
    // The lower-case name in the command has to find CONFIG.SYS. A second host file called
    // config.sys would appear here as an extra entry.
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"CONFIG.SYS", "a.txt", "sub"}));
    struct stat status {};
    ASSERT_EQ(::stat((dos.c / "CONFIG.SYS").c_str(), &status), 0);
    // The mask leaves only the permission bits of the mode. They must still be the 0640 set before
    // the copy, even if the copy puts a new file in the old one's place.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(InterpreterTest, CopyKeepsTheSourceModificationTime) {
    // A time 400 days back cannot be mistaken for the moment of the copy, so a target stamped with
    // the current time fails the comparison.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(dos.c / "a.txt", when);
    dos.run("copy a.txt b.txt");
    EXPECT_EQ(fs::last_write_time(dos.c / "b.txt"), when);
}

TEST_F(InterpreterTest, CopyMessages) {
    // The cases share one machine because none of them may change a file. This content is compared
    // after the loop, so a refused copy that still touched its target is caught.
    DosMachine::write(dos.c / "b.txt", "kept");
    struct Case {
        std::string line;
        std::string screen;
    };
    // Errors about the files themselves are followed by the count of 0, while a bad drive, switch
    // or number of parameters ends the command without one. Names that were searched for come back
    // in upper case, but a rejected parameter is repeated as typed.
    const Case cases[] = {
        {"copy nosuch.txt b.txt", "File not found - NOSUCH.TXT\r\n" + std::string(none_copied)},
        {"copy sub\\nosuch.txt b.txt",
         "File not found - SUB\\NOSUCH.TXT\r\n" + std::string(none_copied)},
        {"copy sub b.txt",
         "File not found - SUB\\*.*\r\n" + std::string(none_copied)},  // empty directory
        {"copy a.txt a.txt", "File cannot be copied onto itself\r\n" + std::string(none_copied)},
        {"copy a.txt A.TXT", "File cannot be copied onto itself\r\n" + std::string(none_copied)},
        {"copy a.txt", "File cannot be copied onto itself\r\n" + std::string(none_copied)},
        {"copy a.txt c:\\", "File cannot be copied onto itself\r\n" + std::string(none_copied)},
        {"copy a.txt nodir\\b.txt", "Path not found\r\n" + std::string(none_copied)},
        {"copy a.txt nodir\\", "Path not found\r\n" + std::string(none_copied)},
        {"copy a.txt toolongname.txt", "File creation error\r\n" + std::string(none_copied)},
        {"copy a.txt q:b.txt", "Invalid drive specification\r\n"},
        {"copy q:a.txt b.txt", "Invalid drive specification\r\n"},
        {"copy", "Required parameter missing\r\n"},
        {"copy a.txt b.txt c.txt", "Too many parameters - c.txt\r\n"},
        {"copy /z a.txt b.txt", "Invalid switch - /z\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dos.run(c.line), c.screen);
    }
    EXPECT_EQ(DosMachine::read(dos.c / "b.txt"), "kept");
    EXPECT_EQ(DosMachine::read(dos.c / "a.txt"), binary_bytes);
}

TEST_F(InterpreterTest, CopyOntoAFileThatCannotBeWrittenIsAccessDenied) {
    DosMachine::write(dos.c / "b.txt", "kept");
    Unwritable target(dos.c / "b.txt");
    // Where the host cannot withhold write access the copy would rightly succeed, so the test is
    // skipped instead of failing.
    if (!target.applied()) GTEST_SKIP() << "cannot make a file unwritable here";
    EXPECT_EQ(dos.run("copy a.txt b.txt"), "Access denied\r\n" + std::string(none_copied));
    EXPECT_EQ(DosMachine::read(dos.c / "b.txt"), "kept");
}

TEST_F(InterpreterTest, CopyIntoAFolderThatCannotBeWrittenLeavesNothingBehind) {
    Unwritable folder(dos.c / "sub");
    if (!folder.applied()) GTEST_SKIP() << "cannot make a folder unwritable here";
    EXPECT_EQ(dos.run("copy a.txt sub"), "Access denied\r\n" + std::string(none_copied));
    // Empty means that neither the target nor a partly written temporary file remains.
    EXPECT_TRUE(fs::is_empty(dos.c / "sub"));
}

TEST_F(InterpreterTest, CopyWithWildcards) {
    // Each file holds its own name, so the content of a copy tells which source it came from.
    for (const char* name : {"syscfg.001", "sysexec.001", "syscfg.002", "Long Name.001"})
        DosMachine::write(dos.c / name, name);
    // Each source is named as it is copied; names that are not DOS names are not seen.
    EXPECT_EQ(dos.run("copy *.001 d:\\"),
              "SYSCFG.001\r\nSYSEXEC.001\r\n        2 file(s) copied\r\n");
    EXPECT_EQ(tree_of(dos.d), (std::set<std::string>{"syscfg.001", "sysexec.001"}));

    // The three question marks take "cfg" but not the four letters of "exec", so only the two
    // syscfg files match. Both turn into syscfg.bak, and the later one, 002, overwrites the first.
    EXPECT_EQ(dos.run("copy sys???.00? d:*.bak"),
              "SYSCFG.001\r\nSYSCFG.002\r\n        2 file(s) copied\r\n");
    EXPECT_EQ(DosMachine::read(dos.d / "syscfg.bak"), "syscfg.002");

    // Two sources match but the target is one plain name, so the copy is refused before anything
    // is written. The next pattern has wildcards too but matches just one file, and the same
    // target is then accepted.
    EXPECT_EQ(dos.run("copy syscfg.00? one.txt"),
              "Invalid parameter\r\n" + std::string(none_copied));
    EXPECT_FALSE(fs::exists(dos.c / "one.txt"));
    EXPECT_EQ(dos.run("copy syscfg.?02 one.txt"), "SYSCFG.002\r\n" + std::string(one_copied));
    EXPECT_EQ(dos.run("copy *.zzz d:"), "File not found - *.ZZZ\r\n" + std::string(none_copied));
    // A bare drive as the source means all files of its current directory. They are named in
    // sorted order, with the drive in front because the command gave one.
    EXPECT_EQ(dos.run("copy d: sub"),
              "D:SYSCFG.001\r\nD:SYSCFG.BAK\r\nD:SYSEXEC.001\r\n        3 file(s) copied\r\n");
}

TEST_F(InterpreterTest, CopiesLeaveNoTemporaryFiles) {
    // The three copies create a file, replace that same file and write into a directory, so each
    // of these ways is checked for leftovers.
    dos.run("copy a.txt b.txt");
    dos.run("copy a.txt b.txt");
    dos.run("copy a.txt sub");
    for (const std::string& entry : tree_of(dos.root.path()))
        EXPECT_FALSE(machine::is_copy_temporary(fs::path(entry).filename())) << entry;
}

TEST_F(InterpreterTest, Delete) {
    for (const char* name : {"tree.000", "config.000", "keep.001", "Not Dos.000"})
        DosMachine::write(dos.c / name, "x");
    EXPECT_EQ(dos.run("del tree.000"), "");
    EXPECT_FALSE(fs::exists(dos.c / "tree.000"));
    EXPECT_EQ(dos.run("ERASE CONFIG.000"), "");
    EXPECT_FALSE(fs::exists(dos.c / "config.000"));

    DosMachine::write(dos.c / "one.000", "x");
    DosMachine::write(dos.c / "two.000", "x");
    EXPECT_EQ(dos.run("del *.000"), "");
    // "Not Dos.000" matches the pattern by its ending but is no DOS name, so the wildcard passes
    // over it and it survives.
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"Not Dos.000", "a.txt", "keep.001", "sub"}));

    struct Case {
        std::string line;
        std::string screen;
    };
    // None of these lines may delete anything, so they can share one machine, and the tree is
    // compared once at the end. That also covers the three forms that name a whole directory,
    // where the question is answered with N.
    const Case cases[] = {
        {"del tree.000", "File not found\r\n"},
        {"del *.000", "File not found\r\n"},
        {"del nodir\\x", "Path not found\r\n"},
        {"del bad|name", "File not found\r\n"},
        {"del q:x", "Invalid drive specification\r\n"},
        {"del", "Required parameter missing\r\n"},
        {"del a.txt keep.001", "Too many parameters - keep.001\r\n"},
        {"del /p a.txt", "Invalid switch - /p\r\n"},
        // Nobody can confirm, so a whole directory is never emptied.
        {"del *.*", "All files in directory will be deleted!\r\nAre you sure (Y/N)?N\r\n"},
        {"del ????????.???", "All files in directory will be deleted!\r\nAre you sure (Y/N)?N\r\n"},
        {"del c:\\", "All files in directory will be deleted!\r\nAre you sure (Y/N)?N\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dos.run(c.line), c.screen);
    }
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"Not Dos.000", "a.txt", "keep.001", "sub"}));
}

TEST_F(InterpreterTest, DeleteOfAReadOnlyFileIsAccessDenied) {
    // On a POSIX host the right to remove a file comes from its folder, not from the file's own
    // mode, so mode bits alone would not make the host refuse this deletion.
    Unwritable file(dos.c / "a.txt");
    if (!file.applied()) GTEST_SKIP() << "cannot make a file unwritable here";
    EXPECT_EQ(dos.run("del a.txt"), "Access denied\r\n");
    EXPECT_TRUE(fs::exists(dos.c / "a.txt"));
}

TEST_F(InterpreterTest, Rename) {
    DosMachine::write(dos.c / "bootmenu.tmp", "new menu");
    EXPECT_EQ(dos.run("ren bootmenu.tmp bootmenu.cfg"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "bootmenu.cfg"), "new menu");
    EXPECT_FALSE(fs::exists(dos.c / "bootmenu.tmp"));

    EXPECT_EQ(dos.run("RENAME BOOTMENU.CFG Menu.Cfg"), "");  // the new name as spelled
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"Menu.Cfg", "a.txt", "sub"}));
    // The name found for the target is the source itself, so it does not count as a duplicate as
    // long as the spelling differs. An identical spelling is refused, as the message cases of the
    // next test show.
    EXPECT_EQ(dos.run("ren menu.cfg MENU.CFG"), "");  // its own name: only the spelling changes
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"MENU.CFG", "a.txt", "sub"}));

    DosMachine::write(dos.c / "sub" / "x.txt", "x");
    EXPECT_EQ(dos.run("ren sub\\x.txt y.txt"), "");  // stays in its directory
    EXPECT_TRUE(fs::exists(dos.c / "sub" / "y.txt"));

    DosMachine::write(dos.c / "one.001", "1");
    DosMachine::write(dos.c / "two.001", "2");
    // The star in the new name stands for the base name of each source, so one.001 becomes one.bak
    // and two.001 becomes two.bak.
    EXPECT_EQ(dos.run("ren *.001 *.bak"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "one.bak"), "1");
    EXPECT_EQ(DosMachine::read(dos.c / "two.bak"), "2");
}

TEST_F(InterpreterTest, RenameMessagesLeaveBothFilesAlone) {
    DosMachine::write(dos.c / "b.txt", "b");
    // This needs a host file system that tells upper from lower case. Renaming b.txt to B.TXT
    // would otherwise be a mere change of spelling, but here another file already holds that
    // spelling, so it must be refused.
    DosMachine::write(dos.c / "B.TXT", "B");  // two spellings of one DOS name on the host
    struct Case {
        std::string line;
        std::string screen;
    };
    const Case cases[] = {
        {"ren a.txt b.txt", "Duplicate file name or file not found\r\n"},
        {"ren a.txt B.TXT", "Duplicate file name or file not found\r\n"},
        {"ren a.txt a.txt", "Duplicate file name or file not found\r\n"},
        {"ren b.txt B.TXT", "Duplicate file name or file not found\r\n"},
        {"ren a.txt sub", "Duplicate file name or file not found\r\n"},
        {"ren nosuch.txt c.txt", "Duplicate file name or file not found\r\n"},
        {"ren sub c.txt", "Duplicate file name or file not found\r\n"},  // a directory
        {"ren a.txt bad|name", "Duplicate file name or file not found\r\n"},
        {"ren a.txt sub\\c.txt", "Invalid parameter\r\n"},
        {"ren nodir\\a.txt c.txt", "Path not found\r\n"},
        {"ren a.txt", "Required parameter missing\r\n"},
        {"ren a.txt c.txt d.txt", "Too many parameters - d.txt\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(dos.run(c.line), c.screen);
    }
    EXPECT_EQ(tree_of(dos.c), (std::set<std::string>{"B.TXT", "a.txt", "b.txt", "sub"}));
    EXPECT_EQ(DosMachine::read(dos.c / "b.txt"), "b");
    EXPECT_EQ(DosMachine::read(dos.c / "B.TXT"), "B");
}

TEST_F(InterpreterTest, SetListsTheEnvironment) {
    EXPECT_EQ(dos.run("set"), environment_listing);
    EXPECT_EQ(dos.run("SET"), environment_listing);
    EXPECT_EQ(dos.run("set > config.000"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "config.000"), environment_listing);
    // A change would last only as long as this one /C run.
    EXPECT_EQ(dos.run("set TEMP=C:\\TMP"), "");
    EXPECT_EQ(dos.run("set"), environment_listing);
    EXPECT_EQ(dos.run("set TEMP"), "Syntax error\r\n");
}

TEST_F(InterpreterTest, RedirectionForms) {
    struct Case {
        std::string line;
        fs::path file;  // relative to C:'s folder; empty for none
    };
    // NUL is the device with or without a colon, in either case, with an extension and behind a
    // path. The file cases vary the blanks around the sign, the drive and the place of the
    // redirection in the line.
    const Case cases[] = {
        {"set >nul:", ""},
        {"set >nul", ""},
        {"set >NUL", ""},
        {"set>Nul:", ""},
        {"set > nul.txt", ""},
        {"set >c:\\sub\\NUL", ""},
        {"set > config.000", "config.000"},
        {"set >config.000", "config.000"},
        {"set>config.000", "config.000"},
        {"set > c:\\sub\\out.txt", "sub/out.txt"},
        {"set >d:out.txt", "../d/out.txt"},
        {"> first.txt set", "first.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto before = tree_of(dos.root.path());
        EXPECT_EQ(dos.run(c.line), "");
        if (c.file.empty()) {
            // An unchanged tree shows that no file called "nul" or "nul.txt" was created on the
            // host.
            EXPECT_EQ(tree_of(dos.root.path()), before);
        } else {
            EXPECT_EQ(DosMachine::read(dos.c / c.file), environment_listing);
            // Several cases write config.000, so the file is removed to keep one case from passing
            // on the output of another.
            fs::remove(dos.c / c.file);
        }
    }
}

TEST_F(InterpreterTest, RedirectionAfterADriveArgument) {
    // The colon belongs to the drive argument and the sign after it starts the redirection, even
    // without a blank. The copy lands on D:, its message in a file on C:.
    EXPECT_EQ(dos.run("copy a.txt d:>copy.000"), "");
    EXPECT_EQ(DosMachine::read(dos.c / "copy.000"), one_copied);
    EXPECT_EQ(DosMachine::read(dos.d / "a.txt"), binary_bytes);
}

TEST_F(InterpreterTest, RedirectionCreatesAfreshOrAppends) {
    DosMachine::write(dos.c / "out.txt", "old\r\n");
    dos.run("set >> out.txt");
    EXPECT_EQ(DosMachine::read(dos.c / "out.txt"), "old\r\n" + std::string(environment_listing));
    dos.run("set>>OUT.TXT");
    EXPECT_EQ(DosMachine::read(dos.c / "out.txt"),
              "old\r\n" + std::string(environment_listing) + std::string(environment_listing));
    dos.run("set > out.txt");
    EXPECT_EQ(DosMachine::read(dos.c / "out.txt"), environment_listing);
    dos.run("set >>new.txt");
    EXPECT_EQ(DosMachine::read(dos.c / "new.txt"), environment_listing);
}

TEST_F(InterpreterTest, RedirectionToConShowsTheOutput) {
    EXPECT_EQ(dos.run("set > con"), environment_listing);
    EXPECT_EQ(dos.run("set >CON:"), environment_listing);
}

TEST_F(InterpreterTest, RedirectionThatCannotBeCreatedStopsTheCommand) {
    // These targets fail for different reasons: a missing folder, a bad name, a directory, no name
    // at all, an unknown drive and a device. The redirection is settled before the command starts,
    // so b.txt must not appear and no copy message is shown.
    for (const char* line : {"copy a.txt b.txt > nodir\\x.txt", "copy a.txt b.txt > bad|name",
                             "copy a.txt b.txt > sub", "copy a.txt b.txt >",
                             "copy a.txt b.txt > q:x", "copy a.txt b.txt > prn"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(dos.run(line), "File creation error\r\n");
        EXPECT_FALSE(fs::exists(dos.c / "b.txt"));
    }
}

TEST_F(InterpreterTest, CommandNamesAndEmptyLines) {
    EXPECT_EQ(dos.run("format c:"), "Bad command or file name\r\n");
    EXPECT_EQ(dos.run("copyx a.txt b.txt"), "Bad command or file name\r\n");
    // The error message follows the redirection like any other output, so nothing reaches the
    // screen.
    EXPECT_EQ(dos.run("format c: > nul"), "");
    EXPECT_EQ(dos.run(""), "");
    EXPECT_EQ(dos.run("   \t "), "");
    CapturedScreen screen;
    dos.interpreter.run("/c SeT", screen);
    dos.interpreter.run("set", screen);  // a tail without /C is the line itself
    EXPECT_EQ(screen.text, std::string(environment_listing) + std::string(environment_listing));
}

// Shell metacharacters are characters of names here: nothing reaches a host
// shell, and nothing outside the drives changes.
TEST_F(InterpreterTest, ShellMetacharactersHaveNoHostEffect) {
    // A "touch x" run by a host shell would create its file in the test process's own working
    // directory, so that folder is watched as well as the drives.
    const fs::path working_directory = fs::current_path();
    const char* lines[] = {
        "copy a.txt b;touch x",
        "copy a.txt b.txt;touch x",
        "copy a.txt b.txt&touch x",
        "del a.txt|rm -rf x",
        "del a.txt|touch",
        "del a.txt&&touch x",
        "copy a.txt `touch x`",
        "copy a.txt $(touch x)",
        "copy a.txt $(touch",
        "ren a.txt b.txt&touch",
        "set;touch x",
        "set|touch x",
        "touch x",
        "copy a.txt >x;touch y",
        "set > $(touch x)",
        "copy a.txt b;touch",
        "copy a.txt ..\\..\\..\\up.txt",
        "set > ..\\..\\up.000",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        dos.run(line);
        for (const std::string& entry : tree_of(dos.root.path())) {
            const fs::path name = fs::path(entry).filename();
            EXPECT_TRUE(name != "x" && name != "y") << entry;
        }
        EXPECT_FALSE(fs::exists(working_directory / "x"));
        EXPECT_FALSE(fs::exists(working_directory / "y"));
        // Cutting a line at its metacharacter would leave a valid "del a.txt" or "ren a.txt
        // b.txt", and the file would be gone. It has to outlast every line.
        EXPECT_TRUE(fs::exists(dos.c / "a.txt"));
        // The root holds just the two drive folders, so a path that climbed out of C: would leave
        // a third entry here.
        for (const fs::path& entry : fs::directory_iterator(dos.root.path()))
            EXPECT_TRUE(entry.filename() == "c" || entry.filename() == "d") << entry;
    }
    // ".." stops at the drive's root, as on DOS.
    EXPECT_EQ(DosMachine::read(dos.c / "up.txt"), binary_bytes);
    EXPECT_TRUE(fs::exists(dos.c / "up.000"));
}

}  // namespace
}  // namespace tarno::testing
