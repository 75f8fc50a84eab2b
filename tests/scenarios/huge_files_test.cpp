// Files far larger than memory should hold: a menu file of a gigabyte, which
// F3's rewrite streams through item by item, and a 100 MB line, which is more
// text than an item may hold. Each run is made in a child process of its own,
// so that its peak memory is its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "app/run_session.h"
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

// The twenty names and then a gigabyte hole: NULs, which an item drops, so
// the hole is one empty item at the end.
TEST(HugeFiles, AGigabyteMenuFileIsRewrittenInBoundedMemory) {
    testing::EditingRun run;
    const std::string names = testing::numbered_menu(20);
    run.c_drive.write("bootmenu.cfg", names);
    ASSERT_EQ(::truncate((run.c_drive.path() / "bootmenu.cfg").c_str(), 1L << 30), 0);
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
    EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), expected + "\r\n");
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
