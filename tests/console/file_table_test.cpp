/*
 * Runs the table of numbered open files against real files in a temporary folder mounted as drive
 * C:. A test opens a name under a number, reads or writes through that number and closes it;
 * written text may wait in a buffer, so host files are compared only after a close or the end of
 * the table. Errors are caught as RunError and compared by code or by the file they tell of. Two
 * parameterised suites on the same fixture cover appending and the error codes; the last tests
 * bring on a full disk and an interrupted read.
 */
#include "console/file_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "console/errors.h"
#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/run_error.h"

namespace tarno::console {
namespace {

using namespace std::string_literals;

// The members depend on each other in declaration order: drives is built from the folder's path
// and files from drives. Destruction runs backwards, so the table ends before the folder object
// does.
class FileTableTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    machine::Drives drives{{machine::DriveProfile{'C', folder.path(), std::nullopt}}, "C:\\"};
    // The second argument is a hook called at reads; here it does nothing, while the last test
    // throws from it.
    FileTable files{drives, [] {}};

    static ErrorCode error_of(const std::function<void()>& action) {
        return testing::run_error_of(action);
    }

    // Uses number 3, which the caller must leave free, or the open fails with file_already_open.
    // The end test comes before each read because a read with nothing left stops with
    // input_past_end_of_file; an empty file therefore gives an empty list.
    std::vector<std::string> items_of(const std::string& name) {
        std::vector<std::string> items;
        files.open(name, 3, FileMode::read);
        while (!files.at_end(3)) items.push_back(files.read_item(3));
        files.close(3);
        return items;
    }
};

TEST_F(FileTableTest, WritesTextsAsTheyAreWithCrLfWhenAsked) {
    files.open("out.txt", 1, FileMode::write);
    files.write_text(1, "a", false);
    files.write_text(1, "b, c", true);
    files.write_text(1, "", true);
    files.close(1);
    EXPECT_EQ(folder.read("out.txt"), "ab, c\r\n\r\n");
    EXPECT_EQ(items_of("OUT.TXT"), (std::vector<std::string>{"ab", "c", ""}));
}

TEST_F(FileTableTest, WriteEmptiesAnExistingFile) {
    folder.write("old.txt", "old contents\r\n");
    files.open("old.txt", 1, FileMode::write);
    files.close(1);
    EXPECT_EQ(folder.read("old.txt"), "");
}

TEST_F(FileTableTest, WritesBeyondTheBufferKeepEveryByte) {
    const std::string line(1000, 'x');
    files.open("big.txt", 2, FileMode::write);
    // Each line takes 1000 bytes and CR LF, 1002 in all, and has no comma, so it reads back as one
    // item.
    for (int i = 0; i < 100; ++i) files.write_text(2, line, true);
    files.close(2);
    EXPECT_EQ(folder.read("big.txt").size(), 100u * 1002u);
    EXPECT_EQ(items_of("big.txt").size(), 100u);
}

struct AppendCase {
    const char* what;
    std::string before;  // empty: no file
    std::string after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AppendCase; without it failures would print the raw bytes of the struct.
void PrintTo(const AppendCase& c, std::ostream* out) {
    *out << c.what;
}

class AppendTest : public FileTableTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, ContinuesTheText) {
    const AppendCase& c = GetParam();
    if (!c.before.empty()) folder.write("log.txt", c.before);
    files.open("log.txt", 1, FileMode::append);
    files.write_text(1, "new", true);
    files.close(1);
    EXPECT_EQ(folder.read("log.txt"), c.after) << c.what;
}

// The mark is followed by 200 bytes, so the last 128 of these 201 hold only x and the byte 26 does
// not count as an end.
const std::string far_mark = "\x1a"s + std::string(200, 'x');

// Text goes in at the first byte 26 within the last 128 bytes, or at the end if there is none. In
// old, 26, 26, zz that is offset 3, where new and CR LF cover the four bytes left.
INSTANTIATE_TEST_SUITE_P(Cases, AppendTest,
                         ::testing::Values(AppendCase{"missing file is created", "", "new\r\n"},
                                           AppendCase{"plain file", "old\r\n", "old\r\nnew\r\n"},
                                           AppendCase{"trailing byte 26 overwritten", "old\r\n\x1a",
                                                      "old\r\nnew\r\n"},
                                           AppendCase{"first byte 26 of the tail",
                                                      "old\x1a\x1a"
                                                      "zz",
                                                      "oldnew\r\n"},
                                           AppendCase{"byte 26 before the last 128 bytes kept",
                                                      far_mark, far_mark + "new\r\n"}),
                         testing::NamedBy<&AppendCase::what>{});

TEST_F(FileTableTest, CloseSkipsFreeNumbersAndFreesOpenOnes) {
    // Neither a free number nor one out of range is an error for close, unlike for reading.
    files.close(2);
    files.close(99);
    folder.write("a.txt", "a\r\n");
    files.open("a.txt", 2, FileMode::read);
    EXPECT_TRUE(files.is_open(2));
    files.close(2);
    EXPECT_FALSE(files.is_open(2));
    files.open("a.txt", 2, FileMode::read);  // free again
    EXPECT_EQ(files.read_item(2), "a");
}

TEST_F(FileTableTest, CloseAllClosesEveryFileKeepingWhatWasWritten) {
    files.open("one.txt", 1, FileMode::write);
    files.open("two.txt", 15, FileMode::append);
    files.write_text(1, "1", true);
    files.write_text(15, "15", false);
    files.close_all();
    EXPECT_FALSE(files.is_open(1));
    EXPECT_FALSE(files.is_open(15));
    EXPECT_EQ(folder.read("one.txt"), "1\r\n");
    EXPECT_EQ(folder.read("two.txt"), "15");
}

TEST_F(FileTableTest, EndingTheTableKeepsWhatWasWritten) {
    {
        // No close is called: the table's destructor at the end of this block has to write out
        // what is held.
        FileTable table{drives, [] {}};
        table.open("kept.txt", 3, FileMode::write);
        table.write_text(3, "kept", true);
    }
    EXPECT_EQ(folder.read("kept.txt"), "kept\r\n");
}

TEST_F(FileTableTest, OpeningForAppendChangesNothingUntilSomethingIsWritten) {
    // A write would start at the first byte 26, offset 5, and replace the tail; opening must not
    // cut there yet.
    const std::string text = "old\r\n\x1a\x1a"s + "tail";
    folder.write("log.txt", text);
    files.open("log.txt", 1, FileMode::append);
    files.close(1);
    EXPECT_EQ(folder.read("log.txt"), text);
    files.open("log.txt", 1, FileMode::append);
    files.write_text(1, "", false);  // nothing to write is still nothing
    files.close(1);
    EXPECT_EQ(folder.read("log.txt"), text);
}

// The line a failure leaves on standard error names the file and its host folder.
TEST_F(FileTableTest, FileErrorsTellTheFileAndItsFolders) {
    std::filesystem::create_directory(folder.path() / "SUB");
    const std::string host = std::filesystem::canonical(folder.path()).string();
    // A name without a drive is reported with the current directory as well as the host folder. A
    // missing directory falls back to the host folder of the current one, and a number with no
    // file behind it tells nothing.
    const struct {
        const char* what;
        std::function<void()> action;
        std::string about;
    } cases[] = {
        {"missing file", [&] { files.open("menu.cfg", 1, FileMode::read); },
         "menu.cfg (C:\\, host folder " + host + ")"},
        {"with a path", [&] { files.open("c:\\sub\\x.txt", 1, FileMode::read); },
         "c:\\sub\\x.txt (host folder " + host + "/SUB)"},
        {"missing directory", [&] { files.open("nodir\\x.txt", 1, FileMode::read); },
         "nodir\\x.txt (C:\\, host folder " + host + ")"},
        {"past the end",
         [&] {
             folder.write("empty.txt", "");
             files.open("empty.txt", 2, FileMode::read);
             files.read_item(2);
         },
         "empty.txt (C:\\, host folder " + host + ")"},
        {"not a file number", [&] { files.read_item(3); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const RunError& error) {
            EXPECT_EQ(error.about, c.about);
        }
        // Reading past the end leaves number 2 open, so the numbers are freed before the next
        // case.
        files.close_all();
    }
}

struct ErrorCase {
    const char* what;
    // Takes the table as an argument because the cases are built before any fixture exists.
    std::function<void(FileTable&)> action;
    ErrorCode expected;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.what;
}

class FileErrorTest : public FileTableTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FileErrorTest, Stops) {
    // The cases count on these two names: here.txt holds a single item, so a second read is past
    // the end, and sub is the directory that cannot be opened.
    folder.write("here.txt", "x\r\n");
    std::filesystem::create_directory(folder.path() / "sub");
    EXPECT_EQ(error_of([&] { GetParam().action(files); }), GetParam().expected) << GetParam().what;
}

using F = FileTable;
using E = ErrorCode;
constexpr auto r = FileMode::read;
constexpr auto w = FileMode::write;
constexpr auto a = FileMode::append;

INSTANTIATE_TEST_SUITE_P(
    Table, FileErrorTest,
    ::testing::Values(
        ErrorCase{"read of a missing file", [](F& f) { f.open("none.txt", 1, r); },
                  E::file_not_found},
        ErrorCase{"read in a missing directory", [](F& f) { f.open("nodir\\x.txt", 1, r); },
                  E::path_not_found},
        ErrorCase{"write into a missing directory", [](F& f) { f.open("nodir\\x.txt", 1, w); },
                  E::path_not_found},
        ErrorCase{"a name DOS cannot use", [](F& f) { f.open("a*b.txt", 1, w); }, E::bad_file_name},
        ErrorCase{"a directory", [](F& f) { f.open("sub", 1, r); }, E::path_file_access_error},
        ErrorCase{"number 0", [](F& f) { f.open("here.txt", 0, r); }, E::bad_file_name_or_number},
        ErrorCase{"number 16", [](F& f) { f.open("here.txt", 16, r); }, E::bad_file_name_or_number},
        ErrorCase{"number already open",
                  [](F& f) {
                      f.open("here.txt", 1, r);
                      f.open("other.txt", 1, w);
                  },
                  E::file_already_open},
        ErrorCase{"reading a free number", [](F& f) { f.read_item(2); },
                  E::bad_file_name_or_number},
        ErrorCase{"testing a free number", [](F& f) { f.at_end(2); }, E::bad_file_name_or_number},
        ErrorCase{"writing a free number", [](F& f) { f.write_text(2, "x", true); },
                  E::bad_file_name_or_number},
        ErrorCase{"reading a number out of range", [](F& f) { f.read_item(-1); },
                  E::bad_file_name_or_number},
        ErrorCase{"reading a file opened for writing",
                  [](F& f) {
                      f.open("new.txt", 1, w);
                      f.read_item(1);
                  },
                  E::bad_file_mode},
        ErrorCase{"testing a file opened for appending",
                  [](F& f) {
                      f.open("here.txt", 1, a);
                      f.at_end(1);
                  },
                  E::bad_file_mode},
        ErrorCase{"writing a file opened for reading",
                  [](F& f) {
                      f.open("here.txt", 1, r);
                      f.write_text(1, "x", false);
                  },
                  E::bad_file_mode},
        ErrorCase{"reading past the end",
                  [](F& f) {
                      f.open("here.txt", 1, r);
                      f.read_item(1);
                      f.read_item(1);
                  },
                  E::input_past_end_of_file}),
    testing::NamedBy<&ErrorCase::what>{});

TEST_F(FileTableTest, AProtectedFileIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    folder.write("locked.txt", "x");
    std::filesystem::permissions(folder.path() / "locked.txt", std::filesystem::perms::none);
    EXPECT_EQ(error_of([&] { files.open("locked.txt", 1, FileMode::read); }),
              ErrorCode::permission_denied);
}

// A file size limit stands in for a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        // Passing the size limit raises SIGXFSZ, which by default ends the process; ignored, it
        // lets the write fail with an error instead. It is ignored before the limit drops.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit drops, because a process without privileges could not raise a
        // lowered hard limit again in the destructor.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back before the signal handler, so no write meets the low limit with the
    // default handler in place. The limit holds for the whole process, so the object should live
    // only around the failing call.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit previous_{};
    void (*previous_handler_)(int);
};

TEST_F(FileTableTest, AWriteThatFindsNoSpaceIsDiskFull) {
    files.open("full.txt", 1, FileMode::write);
    // These 5002 bytes stay in the buffer while there is still no limit, so the close is the call
    // that writes them and fails at 1000.
    files.write_text(1, std::string(5000, 'x'), true);
    {
        FullDisk full(1000);
        EXPECT_EQ(error_of([&] { files.close(1); }), ErrorCode::disk_full);
    }
    // A failed close still frees the number.
    EXPECT_FALSE(files.is_open(1));
}

// An item that never ends (NULs are dropped, so it does not grow either) still
// lets the console look at keys and signals at every further read.
TEST(FileTableReading, ALongItemPassesTheHookAtEveryRead) {
    testing::TempFolder folder;
    machine::Drives drives{{machine::DriveProfile{'C', folder.path(), std::nullopt}}, "C:\\"};
    // The file must outlast ten reads; 8 MiB does so for reads of up to about 800 KiB.
    folder.write("nuls", std::string(8 << 20, '\0'));
    struct Interrupted {};
    int reads = 0;
    FileTable files{drives, [&] {
                        if (++reads == 10) throw Interrupted{};
                    }};
    files.open("nuls", 1, FileMode::read);
    EXPECT_THROW(files.read_item(1), Interrupted);
    // The throw from the hook left read_item at once, with no further read.
    EXPECT_EQ(reads, 10);
}

}  // namespace
}  // namespace tarno::console
