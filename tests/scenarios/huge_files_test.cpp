// Files far larger than memory should hold: a menu file of a gigabyte, which
// F3's rewrite streams through item by item, a 100 MB line, which is more
// text than an item may hold, and 20 GiB without a line end, which the menu
// build stops reading at the first item's limit. Each run is made in a child process of its own,
// so that its peak memory is its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/run_session.h"
#include "console/item_reader.h"
#include "support/editing_run.h"

namespace tarno {
namespace {

// The child's exit status and peak memory in KiB.
std::pair<int, long> in_child(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;  // anything thrown
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status), usage.ru_maxrss};
}

// The twenty names and then a gigabyte hole broken by a line end every half
// mebibyte: runs of NULs, which an item drops, so each is one empty item.
TEST(HugeFiles, AGigabyteMenuFileIsRewrittenInBoundedMemory) {
    testing::EditingRun run;
    const std::string names = testing::numbered_menu(20);
    run.c_drive.write("bootmenu.cfg", names);
    const std::filesystem::path menu = run.c_drive.path() / "bootmenu.cfg";
    constexpr long gigabyte = 1L << 30, run_length = 1L << 19;
    ASSERT_EQ(::truncate(menu.c_str(), gigabyte), 0);
    {
        const int file = ::open(menu.c_str(), O_WRONLY);
        ASSERT_GE(file, 0);
        for (long at = run_length; at < gigabyte; at += run_length)
            ASSERT_EQ(::pwrite(file, "\r\n", 2, at), 2);
        ::close(file);
    }
    run.c_drive.write("syscfg.001", "*      Slot 1\r\n");
    run.c_drive.write("sysexec.001", ":      Slot 1\r\n");
    run.c_drive.write("CONFIG.SYS", "*      Slot 1\r\n");  // for F1 to show
    const auto [status, peak_kib] = in_child([&] {
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::function_key(3));
        run.answer({"y", "y", "Huge", "n", "n"});
        run.keyboard.press(machine::function_key(1));
        const app::SessionEnd end = app::run_session(*run.console);
        return end.ending == app::RunEnding::ended ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_LT(peak_kib, 256 * 1024);
    std::string expected = names;
    expected.replace(0, 6, "Huge");
    for (long runs = gigabyte / run_length; runs > 0; --runs) expected += "\r\n";
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), expected);
}

// The bytes this process has read so far, by the kernel's count.
long bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return -1;
}

// Twenty gibibytes of NULs without a line end: the menu build reads its first
// item no further than an item may reach, and reports it, whatever the size.
TEST(HugeFiles, ATwentyGibibyteMenuFileWithoutALineEndIsReadNoFurtherThanAnItem) {
    testing::EditingRun run;
    const std::filesystem::path menu = run.c_drive.path() / "bootmenu.cfg";
    run.c_drive.write("bootmenu.cfg", "");
    ASSERT_EQ(::truncate(menu.c_str(), 20L << 30), 0);
    const auto [status, peak_kib] = in_child([&] {
        const long before = bytes_read();
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::character_key('q'));
        const app::SessionEnd end = app::run_session(*run.console);
        const long read = bytes_read() - before;
        if (before < 0 || read > 4 * static_cast<long>(console::ItemReader::longest_item)) return 2;
        return end.ending == app::RunEnding::failed &&
                       end.failure.starts_with("Out of string space")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0) << "2: read too far";
    EXPECT_LT(peak_kib, 256 * 1024);
}

TEST(HugeFiles, AHundredMegabyteLineIsOutOfStringSpaceInBoundedMemory) {
    testing::EditingRun run;
    run.c_drive.write("bootmenu.cfg", std::string(100 << 20, 'x') + "\r\n");
    const auto [status, peak_kib] = in_child([&] {
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::character_key('q'));
        const app::SessionEnd end = app::run_session(*run.console);
        return end.ending == app::RunEnding::failed &&
                       end.failure.starts_with("Out of string space")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_LT(peak_kib, 256 * 1024);
}

}  // namespace
}  // namespace tarno
