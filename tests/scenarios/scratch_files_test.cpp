// The scratch files of F2, F7, F8 and F9 go with the function, however it
// ends: normally, abandoned for a function key pressed at any look at the
// keyboard, or stopped by the fatal error report of a disk that fills up at
// any write. (F3 keeps templine and a complete bootmenu.tmp, as told.)

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_session.h"
#include "machine/devices/run_end.h"
#include "support/editing_run.h"
#include "support/faulty_host.h"

namespace tarno {
namespace {

const char* const scratch_names[] = {"templine", "tempbat", "tree.000", "config.000",
                                     "chartemp.000"};

// Keys as the user presses them, from the main menu on.
std::vector<machine::KeyPress> keys(int function, std::initializer_list<std::string_view> lines,
                                    int enters = 0) {
    std::vector<machine::KeyPress> all = {machine::function_key(function)};
    for (int i = 0; i < enters; ++i) all.push_back(machine::enter_key);
    for (std::string_view line : lines) {
        for (const char c : line)
            all.push_back(machine::character_key(static_cast<unsigned char>(c)));
        all.push_back(machine::enter_key);
    }
    return all;
}

struct FunctionCase {
    const char* name;
    std::vector<machine::KeyPress> keys;
};

const FunctionCase function_cases[] = {
    {"F2 environment report", keys(2, {""})},                        // the pause
    {"F7 new AUTOEXEC.BAT set", keys(7, {"n", "ECHO OFF", ""}, 2)},  // c:\ and c:\DOS taken
    {"F8 new CONFIG.SYS set", keys(8, {"n", "FILES=30", ""})},
    {"F9 path catalogue", keys(9, {"1"})},
};

void prepare(testing::EditingRun& run) {
    run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
    run.c_drive.write("syscfg.001", "*      Slot 1\r\n");
    run.c_drive.write("sysexec.001", ":      Slot 1\r\n");
    run.c_drive.write("paths.cfg", "c:\\\r\nc:\\DOS\r\n");
    std::filesystem::create_directory(run.c_drive.path() / "DOS");
    run.keyboard.press(machine::character_key(' '));  // the title screen
}

void expect_no_scratch_file(const testing::EditingRun& run) {
    for (const char* name : scratch_names) EXPECT_FALSE(run.c_drive.exists(name)) << name;
}

// The function's first `given` keys, then F5 at the poll given (or, should the
// function wait for a key before, there), then a key for each of the help's
// two pauses.
void press(testing::EditingRun& run, const FunctionCase& c, std::size_t given, long f5_poll) {
    for (std::size_t i = 0; i < given; ++i) run.keyboard.press(c.keys[i]);
    if (f5_poll < 0) return;
    run.keyboard.press_after(f5_poll, machine::function_key(5));
    for (int pause = 0; pause < 2; ++pause) run.keyboard.press(machine::character_key(' '));
}

// The looks at the keyboard until the function waits for its key after the
// ones given (all given: until it has ended and the menu waits).
long polls_after(const FunctionCase& c, std::size_t given) {
    testing::EditingRun run(testing::HeadlessRun::InMemory{});
    prepare(run);
    press(run, c, given, -1);
    EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
    return run.keyboard.polls();
}

// F5 at every look at the keyboard while the function runs, between any two of
// its keys, abandons it there.
TEST(ScratchFiles, AFunctionAbandonedAnywhereLeavesNone) {
    for (const FunctionCase& c : function_cases) {
        SCOPED_TRACE(c.name);
        long from = polls_after(c, 0);
        int abandoned = 0;
        for (std::size_t given = 1; given <= c.keys.size(); ++given) {
            const long to = polls_after(c, given);
            for (long poll = from; poll <= to; ++poll) {
                SCOPED_TRACE("F5 at poll " + std::to_string(poll) + " after " +
                             std::to_string(given) + " keys");
                testing::EditingRun run(testing::HeadlessRun::InMemory{});
                prepare(run);
                press(run, c, given, poll);
                EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
                // Where the function took F5 as one of its keys, it still runs.
                if (run.text(8, 20, 9) != " m a k e ") continue;
                ++abandoned;
                expect_no_scratch_file(run);
            }
            from = to;
        }
        EXPECT_GT(abandoned, 0);
    }
}

// The n-th write of the run fails, for every n until one runs through: the
// disk full report, with no scratch file left.
TEST(ScratchFiles, AFullDiskAtAnyWriteLeavesNone) {
    for (const FunctionCase& c : function_cases) {
        SCOPED_TRACE(c.name);
        for (int write = 1;; ++write) {
            SCOPED_TRACE("failing write " + std::to_string(write));
            testing::FaultyHost host;
            testing::EditingRun run(host);
            prepare(run);
            press(run, c, c.keys.size(), -1);
            run.keyboard.press(machine::character_key('q'));  // answers the report
            host.fail_writes(ENOSPC, "", write);
            bool failed = false;
            try {
                const app::SessionEnd end = app::run_session(*run.console);
                failed = end.ending == app::RunEnding::failed;
                EXPECT_TRUE(end.failure.starts_with("Disk full")) << end.failure;
            } catch (const machine::ScriptEnd&) {  // nothing failed: the menu again
            }
            expect_no_scratch_file(run);
            if (!failed) break;
            ASSERT_LT(write, 100) << "every write fails";
        }
    }
}

}  // namespace
}  // namespace tarno
