// The image file system against the field's tools: files that mtools wrote are
// read, files written here are what mtype reads back, and fsck.fat finds every
// image clean after every change, on FAT12, FAT16 and FAT32.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "support/fat_images.h"
#include "support/string_file.h"

namespace tarno::testing {
namespace {

using machine::DosError;
using machine::DosFailure;
using machine::FileAccess;
using machine::ImageFileSystem;

// One row of the parameter table at the end of the tests. SetUp hands options and kib to
// FatImage::make, while name only labels the test and its failures.
struct FatKind {
    const char* name;
    const char* options;  // for mkfs.fat
    int kib;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FatKind.
// Without it a failing test would print the raw bytes of the struct, which are mostly pointers.
void PrintTo(const FatKind& kind, std::ostream* out) {
    *out << kind.name;
}

// Whether a long text came back as it went: where it differs, not both texts.
::testing::AssertionResult same_text(const std::string& got, const std::string& wanted) {
    if (got == wanted) return ::testing::AssertionSuccess();
    // The four-iterator form stops at the end of the shorter text, so a text cut short is reported
    // at its own length: 700 bytes that match the start of 5000 give a first difference at 700.
    const auto at = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
    return ::testing::AssertionFailure()
           << got.size() << " bytes where " << wanted.size() << " went in; first difference at "
           << (at.first - got.begin());
}

// Gives each test its own freshly formatted image of the kind under test. The tests that call
// expect_clean keep the open drive in an inner block, so that drive and handles are gone before
// mtype or fsck.fat reads the image file.
class FatImageTest : public ::testing::TestWithParam<FatKind> {
protected:
    void SetUp() override { FatImage::make(image, GetParam().options, GetParam().kib); }
    // An empty report is what a clean image gives. EXPECT rather than ASSERT lets the caller go
    // on, so later content checks still run and show more of what went wrong.
    void expect_clean() const { EXPECT_EQ(image.fsck_report(), ""); }
    FatImage image;
};

// One name for each level, the last one being the file or directory meant; the empty list names
// the root, as in drive.list(path({})). Names put together at run time need a vector of their own,
// since this takes literals.
std::vector<std::string> path(std::initializer_list<const char*> names) {
    return std::vector<std::string>(names.begin(), names.end());
}

// Writes at the handle's present position, without a closing zero byte, so the file grows by
// exactly text.size() when the position is at its end.
void write_text(machine::DosFile& file, const std::string& text) {
    file.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Text of some clusters' length, different at every place.
std::string long_text(std::size_t bytes, char seed) {
    // Rows are a counter, a letter and a line end: seed 'a' gives 0a, 1b, 2c and so on, with 7a
    // after 6g. The counter makes the rows differ, so a cluster that is repeated, swapped or left
    // out shows in a comparison. The seed tells files apart; 'x', the highest used here, reaches
    // '~' and stays printable.
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text +=
            std::to_string(i) + static_cast<char>(static_cast<std::size_t>(seed) + i % 7) + "\r\n";
    // The loop ends at or past the wanted size, in the middle of a row as a rule, so the surplus
    // is cut off to give the exact length the cluster sums rely on.
    text.resize(bytes);
    return text;
}

TEST_P(FatImageTest, ReadsWhatMtoolsWroteWithDosNamesOnly) {
    const std::string config = long_text(5000, 'a');
    image.put("::/CONFIG.SYS", config);
    image.put("::/A_long_file_name.text", "long");
    image.make_directory("::/DOS");
    image.put("::/DOS/EDIT.COM", "edit");
    ImageFileSystem drive = image.open();
    // DOS names are looked up without regard to case: the lower-case name must find the entry
    // CONFIG.SYS.
    EXPECT_EQ(drive.find(path({"config.sys"})).kind, machine::EntryKind::file);
    EXPECT_EQ(drive.find(path({"DOS"})).kind, machine::EntryKind::directory);
    // A name that is not there is an answer of find, not a failure; list and open throw DosFailure
    // for what they cannot do, as the end of this test checks.
    EXPECT_EQ(drive.find(path({"nothing"})).kind, machine::EntryKind::missing);
    EXPECT_EQ(read_all(*drive.open(path({"Config.Sys"}), FileAccess::read), 700), config);
    EXPECT_EQ(read_all(*drive.open(path({"dos", "edit.com"}), FileAccess::read), 700), "edit");
    std::vector<std::string> names;
    for (const machine::DirectoryEntry& entry : drive.list(path({}))) names.push_back(entry.name);
    // The order is by name, not by creation, for CONFIG.SYS was written first. The long name shows
    // only as its short alias, with .text cut to TEX, and the volume label set by mkfs.fat is not
    // listed.
    EXPECT_EQ(names, (std::vector<std::string>{"A_LONG~1.TEX", "CONFIG.SYS", "DOS"}));
    EXPECT_THROW(drive.list(path({"CONFIG.SYS"})), DosFailure);
    // With its spaces and ten characters this cannot be an 8.3 name, so open must refuse it.
    EXPECT_THROW(drive.open(path({"not a name"}), FileAccess::read), DosFailure);
}

TEST_P(FatImageTest, WritesAppendsAndTruncatesThroughAHandle) {
    const std::string first = long_text(3000, 'b');
    {
        ImageFileSystem drive = image.open();
        // Declared after the drive, the handle is destroyed before it, so the file is closed while
        // its file system still exists.
        const auto file = drive.open(path({"paths.cfg"}), FileAccess::write);
        write_text(*file, first);
    }
    EXPECT_EQ(image.type("::/PATHS.CFG").output, first);
    expect_clean();
    {
        ImageFileSystem drive = image.open();
        // Append starts at the end of the file. With 512-byte clusters 3000 bytes leave 440 in the
        // sixth, so these four bytes go into a cluster the file already holds.
        const auto file = drive.open(path({"PATHS.CFG"}), FileAccess::append);
        write_text(*file, "more");
    }
    EXPECT_EQ(image.type("::/PATHS.CFG").output, first + "more");
    expect_clean();
    {
        ImageFileSystem drive = image.open();
        const auto file = drive.open(path({"PATHS.CFG"}), FileAccess::write);
        write_text(*file, "short");
        // Opening for write has emptied the old 3004 bytes. "short" fills 0 to 4, the x at 9 makes
        // the size 10, and the gap from 5 to 8 must read as zeros, not as old cluster contents.
        // Cutting to 7 then leaves "short" and two zeros.
        file->seek(9);
        write_text(*file, "x");
        file->truncate(7);
    }
    // The length is given because a string built from the literal alone would end at the first
    // zero.
    EXPECT_EQ(image.type("::/PATHS.CFG").output, std::string("short\0\0", 7));
    expect_clean();
}

TEST_P(FatImageTest, ReplaceKeepsTheLongNameAndFreesTheOldChain) {
    image.put("::/Autoexec.bat", long_text(4000, 'c'));
    image.put("::/A_long_file_name.bat", long_text(4000, 'd'));
    const std::string fresh = long_text(2500, 'e');
    {
        ImageFileSystem drive = image.open();
        const machine::FreeSpace before = drive.free_space();
        // One source serves both replaces, and both targets must end up with the whole text, so a
        // replace may not depend on where an earlier one left the source.
        StringFile source(fresh);
        drive.replace(path({"A_LONG~1.BAT"}), source);
        drive.replace(path({"NEW.BAT"}), source);
        const machine::FreeSpace after = drive.free_space();
        const int cluster = before.bytes_per_sector * before.sectors_per_cluster;
        // Rounds up to whole clusters. At 512 bytes 4000 need 8 and 2500 need 5, so one old chain
        // freed and two new ones taken make 8 - 10: two clusters fewer free. The sum holds because
        // the entry for NEW.BAT fits in the root without another directory cluster.
        const int old_clusters = (4000 + cluster - 1) / cluster;
        const int new_clusters = (2500 + cluster - 1) / cluster;
        EXPECT_EQ(after.free_clusters, before.free_clusters + old_clusters - 2 * new_clusters);
    }
    // Replaced through its alias, the file must still be found by its long name, which a newly
    // made short entry would have lost.
    EXPECT_EQ(image.type("::/A_long_file_name.bat").output, fresh);
    EXPECT_EQ(image.type("::/NEW.BAT").output, fresh);
    expect_clean();
}

// Copies go out and come in a run of clusters at a time: a file written over
// free space broken into holes, and longer than one run, reads back whole.
TEST_P(FatImageTest, AFileOverScatteredFreeClustersReadsBackWhole) {
    // At 512 bytes a cluster each file takes three. Removing B, D and F opens holes between files
    // that stay, so the big file's chain has to jump over them.
    for (char name = 'A'; name <= 'H'; ++name)
        image.put(std::string("::/") + name + ".TXT", long_text(1500, name));
    {
        ImageFileSystem drive = image.open();
        for (const char* name : {"B.TXT", "D.TXT", "F.TXT"}) drive.remove(path({name}));
    }
    // The odd 77 bytes leave the last cluster partly filled: 307277 bytes are 600 full clusters of
    // 512 and one more.
    const std::string big = long_text(300 * 1024 + 77, 'x');
    {
        ImageFileSystem drive = image.open();
        StringFile source(big);
        drive.replace(path({"BIG.DAT"}), source);
        // The source is a file on the same drive, so its chain is read while the new one is being
        // allocated. The temporary handle lives until the whole call ends.
        drive.replace(path({"BIG2.DAT"}),
                      *drive.open(path({"BIG.DAT"}), machine::FileAccess::read));
        EXPECT_TRUE(same_text(
            read_all(*drive.open(path({"BIG2.DAT"}), machine::FileAccess::read), 700), big));
    }
    EXPECT_TRUE(same_text(image.type("::/BIG.DAT").output, big));
    EXPECT_TRUE(same_text(image.type("::/BIG2.DAT").output, big));
    // E lay between two of the holes, so a run written past the end of a hole would show here.
    EXPECT_EQ(image.type("::/E.TXT").output, long_text(1500, 'E'));
    expect_clean();
}

// A rename into another directory would take two entry writes (two entries
// on one chain if killed between): it is refused, and the file stays.
TEST_P(FatImageTest, DeleteAndRenameTakeTheLongNameWithThem) {
    image.put("::/Long_named_one.txt", "one");
    image.put("::/Long_named_two.txt", "two");
    image.put("::/Long_named_three.txt", "three");
    image.make_directory("::/SUB");
    {
        ImageFileSystem drive = image.open();
        // The aliases are numbered in the order the files were put in: ~1 is one, ~2 is two, ~3 is
        // three. Removing the first must not renumber the others.
        drive.remove(path({"LONG_N~1.TXT"}));
        drive.rename(path({"LONG_N~2.TXT"}), path({"two.txt"}));
        try {
            // The new path names SUB in lower case and the directory exists, so the refusal comes
            // from the change of directory and not from a missing path.
            drive.rename(path({"LONG_N~3.TXT"}), path({"sub", "three.txt"}));
            ADD_FAILURE() << "renamed into another directory";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::access_denied);
        }
        EXPECT_THROW(drive.remove(path({"LONG_N~1.TXT"})), DosFailure);
        // A new name already taken, here by a directory, is refused, and TWO.TXT must still be
        // readable under its own name below.
        EXPECT_THROW(drive.rename(path({"TWO.TXT"}), path({"SUB"})), DosFailure);
    }
    EXPECT_EQ(image.type("::/TWO.TXT").output, "two");
    EXPECT_EQ(image.type("::/Long_named_three.txt").output, "three");
    const std::string listing = image.dir("::/", "-a").output;
    EXPECT_EQ(listing.find("Long_named_one"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Long_named_two"), std::string::npos) << listing;
    expect_clean();
}

TEST_P(FatImageTest, DirectoriesGrowByACluster) {
    image.make_directory("::/SETS");
    // 16 entries a cluster of one sector: the directory grows twice.
    const std::size_t files = 40;
    {
        ImageFileSystem drive = image.open();
        for (std::size_t i = 0; i < files; ++i) {
            // These upper-case 8.3 names need one entry each. With the dot and dot-dot entries
            // that makes 42, or three clusters of 16. Each file holds its own name, so an entry
            // pointing to a wrong chain would be noticed.
            const std::string name = "SET" + std::to_string(i) + ".CFG";
            const auto file = drive.open(std::vector<std::string>{"SETS", name}, FileAccess::write);
            write_text(*file, name);
        }
        // The count is that of the files alone; the dot and dot-dot entries must not be listed.
        EXPECT_EQ(drive.list(path({"SETS"})).size(), files);
    }
    // The last file's entry lies in the last cluster added, so mtype finds it only if the
    // directory's chain was linked properly.
    EXPECT_EQ(image.type("::/SETS/SET" + std::to_string(files - 1) + ".CFG").output,
              "SET" + std::to_string(files - 1) + ".CFG");
    expect_clean();
}

TEST_P(FatImageTest, KeepsTheLabelAndDatesFilesInLocalTime) {
    {
        ImageFileSystem drive = image.open();
        const auto file = drive.open(path({"DATED.TXT"}), FileAccess::write);
        write_text(*file, "now");
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[16];
    // Local time and this year-month-day form are what mdir shows; a date stored in UTC would
    // differ near midnight in most time zones.
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    const std::string listing = image.dir("::/").output;
    EXPECT_NE(listing.find("TARNO"), std::string::npos) << listing;
    EXPECT_NE(listing.find(date), std::string::npos) << listing;
    ImageFileSystem drive = image.open();
    // The label is itself an entry of the root directory, so a listing that did not skip it would
    // show it as a file.
    for (const machine::DirectoryEntry& entry : drive.list(path({})))
        EXPECT_NE(entry.name, "TARNO");
}

TEST_P(FatImageTest, FreeSpaceIsTheFileSystemsOwn) {
    image.put("::/ONE.TXT", long_text(9000, 'f'));
    const CommandResult checked = run_command("fsck.fat -n " + shell_quoted(image.path));
    // "dos.img: 1 files, 18/2847 clusters"
    const std::size_t slash = checked.output.rfind('/');
    // The last slash is the one between the counts, whatever slashes the path holds, and the comma
    // is looked for backwards from it. In the example stoi starts at 18 and stops at the slash,
    // then starts at 2847 and stops at the blank.
    const std::size_t comma = checked.output.rfind(", ", slash);
    const int used = std::stoi(checked.output.substr(comma + 2));
    const int total = std::stoi(checked.output.substr(slash + 1));
    const machine::FreeSpace space = image.open().free_space();
    EXPECT_EQ(space.total_clusters, total);
    // 9000 bytes take 18 clusters of 512, but a FAT32 root takes clusters too, so the count in use
    // is compared with that of fsck.fat and not with a fixed number.
    EXPECT_EQ(space.total_clusters - space.free_clusters, used);
    EXPECT_EQ(space.bytes_per_sector, 512);
}

TEST_P(FatImageTest, ReadOnlyFilesAndDirectoriesAreRefused) {
    image.put("::/LOCKED.TXT", "keep");
    image.make_directory("::/DIR");
    // The refusals below mean nothing unless the attribute was really set, so a failure here ends
    // the test.
    ASSERT_EQ(run_command("mattrib -i " + image.mtools_image() + " +r ::/LOCKED.TXT").status, 0);
    ImageFileSystem drive = image.open();
    // Turns a refusal into its error code. An action that goes through yields io_error, which none
    // of the checks below expects, so a refusal that fails to come is caught as well.
    const auto error_of = [](auto&& action) {
        try {
            action();
        } catch (const DosFailure& failure) {
            return failure.error;
        }
        return DosError::io_error;
    };
    StringFile source("new");
    EXPECT_EQ(error_of([&] { drive.open(path({"LOCKED.TXT"}), FileAccess::write); }),
              DosError::permission_denied);
    EXPECT_EQ(error_of([&] { drive.remove(path({"LOCKED.TXT"})); }), DosError::permission_denied);
    EXPECT_EQ(error_of([&] { drive.replace(path({"LOCKED.TXT"}), source); }),
              DosError::permission_denied);
    // Directories are refused with access_denied, even for reading, and read-only files with
    // permission_denied; the two codes must not be mixed up.
    EXPECT_EQ(error_of([&] { drive.open(path({"DIR"}), FileAccess::read); }),
              DosError::access_denied);
    EXPECT_EQ(error_of([&] { drive.remove(path({"DIR"})); }), DosError::access_denied);
    EXPECT_EQ(error_of([&] {
                  // It is the directory NONE that is missing, not just the file, hence
                  // path_not_found although open for write would create X.
                  drive.open(path({"NONE", "X"}), FileAccess::write);
              }),
              DosError::path_not_found);
    EXPECT_EQ(read_all(*drive.open(path({"LOCKED.TXT"}), FileAccess::read), 700), "keep");
}

// Staged copies change nothing until they are put in place, and a copy put in
// place can be taken back; when they go, no cluster is left that no file
// holds. Two copies staged for new files of one directory take two entries.
TEST_P(FatImageTest, StagedCopiesChangeTheirTargetsOnlyWhenPutInPlace) {
    const std::string old_config = long_text(3000, 'f');
    const std::string new_config = long_text(5000, 'g');
    const std::string new_autoexec = long_text(700, 'h');
    const std::string new_batch = long_text(1500, 'i');
    enum class End { dropped, taken_back, put_in_place };
    // The rounds share one image, so put_in_place must come last: it leaves AUTOEXEC.BAT behind,
    // and each round expects that file to be missing while its copy is only staged.
    for (const End end : {End::dropped, End::taken_back, End::put_in_place}) {
        SCOPED_TRACE(static_cast<int>(end));
        image.put("::/CONFIG.SYS", old_config);
        {
            ImageFileSystem drive = image.open();
            const int free_before = drive.free_space().free_clusters;
            StringFile config(new_config), autoexec(new_autoexec), batch(new_batch);
            std::vector<std::unique_ptr<machine::StagedCopy>> staged;
            staged.push_back(drive.stage_replace(path({"CONFIG.SYS"}), config, std::time(nullptr),
                                                 std::nullopt));
            staged.push_back(drive.stage_replace(path({"AUTOEXEC.BAT"}), autoexec,
                                                 std::time(nullptr), std::nullopt));
            staged.push_back(
                drive.stage_replace(path({"NEW.BAT"}), batch, std::time(nullptr), std::nullopt));
            // Staging already writes the new contents into clusters of their own, so free space
            // falls while the directory still shows the old state.
            EXPECT_LT(drive.free_space().free_clusters, free_before);
            EXPECT_EQ(read_all(*drive.open(path({"CONFIG.SYS"}), FileAccess::read), 700),
                      old_config);
            EXPECT_EQ(drive.find(path({"AUTOEXEC.BAT"})).kind, machine::EntryKind::missing);
            if (end != End::dropped) {
                for (const auto& copy : staged) copy->put_in_place();
                EXPECT_EQ(read_all(*drive.open(path({"AUTOEXEC.BAT"}), FileAccess::read), 700),
                          new_autoexec);
            }
            if (end == End::taken_back) {
                for (const auto& copy : staged) EXPECT_TRUE(copy->take_back());
            }
            // Destroying the copies releases the clusters they still hold. This has to happen
            // before free space is measured and while the drive is open.
            staged.clear();
            if (end != End::put_in_place) {
                EXPECT_EQ(drive.free_space().free_clusters, free_before);
            }
        }
        const bool changed = end == End::put_in_place;
        EXPECT_EQ(image.type("::/CONFIG.SYS").output, changed ? new_config : old_config);
        EXPECT_EQ(image.type("::/AUTOEXEC.BAT").status == 0, changed);
        if (changed) {
            EXPECT_EQ(image.type("::/AUTOEXEC.BAT").output, new_autoexec);
            EXPECT_EQ(image.type("::/NEW.BAT").output, new_batch);
        }
        expect_clean();
    }
}

// A staged copy with a kept file in another directory: put in place, the
// replaced file's clusters move to the kept entry (replacing an older kept
// file, which a missing target removes); taken back, both return. No cluster
// is left unheld, and fsck.fat finds the image clean.
TEST_P(FatImageTest, KeepsTheReplacedFileByMovingItsClusters) {
    // target and older_kept say which of CONFIG.SYS and TARNO\CONFIG.PRV exist beforehand;
    // taken_back says whether the change is undone after it was put in place.
    const struct {
        const char* name;
        bool target, older_kept, taken_back;
    } cases[] = {
        {"replaces and keeps", true, false, false},
        {"replaces an older kept file", true, true, false},
        {"taken back, the older kept file too", true, true, true},
        {"taken back, no kept file as before", true, false, true},
        {"no target: the older kept file goes", false, true, false},
        {"no target, taken back: the older kept file returns", false, true, true},
    };
    const std::string old_text = long_text(2600, 'k');
    const std::string older_text = long_text(1800, 'l');
    const std::string new_text = long_text(900, 'm');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases start from different files, so each gets an image of its own instead of the
        // fixture's.
        FatImage fresh;
        FatImage::make(fresh, GetParam().options, GetParam().kib);
        fresh.make_directory("::/TARNO");
        if (c.target) fresh.put("::/CONFIG.SYS", old_text);
        if (c.older_kept) fresh.put("::/TARNO/CONFIG.PRV", older_text);
        {
            ImageFileSystem drive = fresh.open();
            const int free_before = drive.free_space().free_clusters;
            {
                StringFile source(new_text);
                const auto staged =
                    drive.stage_replace(path({"CONFIG.SYS"}), source, std::time(nullptr),
                                        path({"TARNO", "CONFIG.PRV"}));
                staged->put_in_place();
                if (c.taken_back) {
                    EXPECT_TRUE(staged->take_back());
                }
            }
            // The inner block has ended, so the staged copy has let go of its clusters. After a
            // take-back the count must be exactly what it was; otherwise the new text or a kept
            // file would still occupy some.
            if (c.taken_back) {
                EXPECT_EQ(drive.free_space().free_clusters, free_before);
            }
        }
        const CommandResult target = fresh.type("::/CONFIG.SYS");
        // The target is missing at the end in one case only: there was none before and the new one
        // was taken back.
        EXPECT_EQ(target.status == 0, c.target || !c.taken_back);
        if (target.status == 0) {
            EXPECT_EQ(target.output, c.taken_back ? old_text : new_text);
        }
        // The kept entry holds the replaced text if a target was replaced for good, and the older
        // text if that was brought back. With no target and no take-back both flags are false, and
        // CONFIG.PRV must be gone.
        const bool kept_is_old = c.target && !c.taken_back;
        const bool kept_is_older = c.older_kept && c.taken_back;
        const CommandResult kept = fresh.type("::/TARNO/CONFIG.PRV");
        EXPECT_EQ(kept.status == 0, kept_is_old || kept_is_older);
        if (kept_is_old || kept_is_older) {
            EXPECT_EQ(kept.output, kept_is_old ? old_text : older_text);
        }
        EXPECT_EQ(fresh.fsck_report(), "");
    }
}

// Exchange swaps two files' contents, each under its own name; with the
// second missing, the first becomes it. A removal staged goes only when put in
// place, and returns when taken back.
TEST_P(FatImageTest, ExchangesTwoFilesAndStagesARemoval) {
    const std::string kept_text = long_text(2100, 'n');
    const std::string in_force_text = long_text(3300, 'o');
    image.make_directory("::/TARNO");
    image.put("::/CONFIG.SYS", in_force_text);
    image.put("::/TARNO/CONFIG.PRV", kept_text);
    image.put("::/TARNO/GONE.PRV", "gone");
    {
        ImageFileSystem drive = image.open();
        drive.exchange(path({"TARNO", "CONFIG.PRV"}), path({"CONFIG.SYS"}));
        {
            const auto removal = drive.stage_removal(path({"TARNO", "GONE.PRV"}));
            EXPECT_EQ(drive.find(path({"TARNO", "GONE.PRV"})).kind, machine::EntryKind::file);
            removal->put_in_place();
            EXPECT_EQ(drive.find(path({"TARNO", "GONE.PRV"})).kind, machine::EntryKind::missing);
            // Once taken back, the removal must have no effect when its object goes: the file is
            // read again after the block.
            EXPECT_TRUE(removal->take_back());
        }
        EXPECT_EQ(read_all(*drive.open(path({"TARNO", "GONE.PRV"}), FileAccess::read), 700),
                  "gone");
        // The temporary is destroyed at the end of this statement without a take-back, so the
        // removal stands, as the check on GONE.PRV below shows.
        drive.stage_removal(path({"TARNO", "GONE.PRV"}))->put_in_place();
    }
    EXPECT_EQ(image.type("::/CONFIG.SYS").output, kept_text);
    EXPECT_EQ(image.type("::/TARNO/CONFIG.PRV").output, in_force_text);
    EXPECT_NE(image.type("::/TARNO/GONE.PRV").status, 0);
    expect_clean();
    {
        ImageFileSystem drive = image.open();
        // CONFIG.PRV holds the 3300-byte text since the first exchange, and that text must arrive
        // as AUTOEXEC.BAT. This moves a file between directories, which rename refuses.
        drive.exchange(path({"TARNO", "CONFIG.PRV"}), path({"AUTOEXEC.BAT"}));
    }
    EXPECT_EQ(image.type("::/AUTOEXEC.BAT").output, in_force_text);
    EXPECT_NE(image.type("::/TARNO/CONFIG.PRV").status, 0);
    expect_clean();
}

// Killed between the steps, a staged copy leaves only clusters in use that no
// file holds; the next run that writes finds them and leaves them.
TEST_P(FatImageTest, AStagedCopyLeftBehindLeavesOnlyLostClusters) {
    image.put("::/CONFIG.SYS", "old");
    for (const bool put : {false, true}) {
        SCOPED_TRACE(put);
        // The child does the work on the same image file and ends without running destructors, so
        // neither the staged copy nor the drive can tidy up. The parent has no drive open
        // meanwhile.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ImageFileSystem drive = image.open();
            StringFile source(long_text(4000, 'j'));
            const auto staged =
                drive.stage_replace(path({"CONFIG.SYS"}), source, std::time(nullptr), std::nullopt);
            if (put) staged->put_in_place();
            ::_exit(0);  // as a kill would: the staged copy never goes
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal may not have reached the point under test, so the round stops
        // here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(image.fsck_report(), "");  // the lost clusters
        {
            ImageFileSystem drive = image.open();
            // The search for lost clusters waits for the first write, so a directory is made to
            // bring it on before repairs() is read. It is removed again because the second round
            // makes it anew on the same image.
            drive.make_directory(path({"NEWDIR"}));
            EXPECT_GT(drive.repairs().lost_clusters, 0u);
            drive.remove_directory(path({"NEWDIR"}));
        }
        EXPECT_TRUE(image.fsck_finds_only_left_overs());
        // Without put_in_place the old text must survive the kill; with it the new text must be
        // complete, although the staged copy was never destroyed.
        EXPECT_EQ(image.type("::/CONFIG.SYS").output, put ? long_text(4000, 'j') : "old");
    }
}

// The sizes suit the FAT type asked for. With one-sector clusters 4096 KiB are 8192 sectors,
// between the limits of 4085 and 65525 clusters for FAT16, and 34000 KiB are 68000, enough for
// FAT32 after its tables. The label TARNO is the one the listing test looks for.
INSTANTIATE_TEST_SUITE_P(Fat, FatImageTest,
                         ::testing::Values(FatKind{"fat12", "-F 12 -n TARNO", 1440},
                                           FatKind{"fat16", "-F 16 -s 1 -n TARNO", 4096},
                                           FatKind{"fat32", "-F 32 -s 1 -n TARNO", 34000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A FAT12 root has a fixed number of entries, 16 here by -r, and cannot grow like other
// directories. No label is given, so files can take all 16, one entry each as their names are
// short.
TEST(FatFixedRoot, AFullRootIsAFullDirectory) {
    FatImage image;
    FatImage::make(image, "-F 12 -r 16", 360);
    ImageFileSystem drive = image.open();
    for (int i = 0; i < 16; ++i)
        drive.open(std::vector<std::string>{"F" + std::to_string(i)}, FileAccess::write);
    try {
        drive.open(path({"ONE.MOR"}), FileAccess::write);
        ADD_FAILURE() << "a 17th file in a root of 16";
    } catch (const DosFailure& failure) {
        EXPECT_EQ(failure.error, DosError::directory_full);
    }
    // The drive is still open, so fsck.fat sees only what has already reached the image file; the
    // refused create must have left nothing half done there.
    EXPECT_EQ(image.fsck_report(), "");
}

TEST(FatDiskFull, AReplaceThatDoesNotFitLeavesTheTarget) {
    FatImage image;
    FatImage::make(image, "-F 12", 160);
    image.put("::/KEEP.TXT", "old");
    {
        ImageFileSystem drive = image.open();
        StringFile source(long_text(400 * 1024, 'g'));
        try {
            // The new contents need more clusters than the disk has. The old ones must not be
            // given up first, and those taken before space ran out must be returned, or fsck.fat
            // would report them as lost.
            drive.replace(path({"KEEP.TXT"}), source);
            ADD_FAILURE() << "400 KiB on a 160 KiB disk";
        } catch (const DosFailure& failure) {
            EXPECT_EQ(failure.error, DosError::disk_full);
        }
        // Writing through a handle fails part way too. How much of BIG.TXT remains is left open;
        // what counts is that its size and chain agree once the handle is closed, which the
        // fsck.fat check at the end covers.
        const auto file = drive.open(path({"BIG.TXT"}), FileAccess::write);
        EXPECT_THROW(write_text(*file, long_text(400 * 1024, 'h')), DosFailure);
    }
    EXPECT_EQ(image.type("::/KEEP.TXT").output, "old");
    EXPECT_EQ(image.fsck_report(), "");
}

}  // namespace
}  // namespace tarno::testing
