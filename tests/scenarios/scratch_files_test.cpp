// The scratch files of F2, F7, F8 and F9 go with the function, however it
// ends: normally, abandoned for a function key pressed at any look at the
// keyboard, or stopped by the fatal error report of a disk that fills up at
// any write. (F3 keeps templine and a complete bootmenu.tmp, as told.)

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "app/run_session.h"
#include "machine/run_end.h"
#include "support/editing_run.h"
#include "support/faulty_host.h"

namespace tarno {
namespace {

const char* const scratch_names[] = {"templine", "tempbat", "tree.000", "config.000",
                                     "chartemp.000"};

struct FunctionCase {
    const char* name;
    std::function<void(testing::EditingRun&)> keys;  // from the main menu on
};

const FunctionCase function_cases[] = {
    {"F2 environment report",
     [](auto& run) {
         run.keyboard.press(machine::function_key(2));
         run.keyboard.press(machine::character_key(' '));  // the pause
     }},
    {"F7 new AUTOEXEC.BAT set",
     [](auto& run) {
         run.keyboard.press(machine::function_key(7));
         run.keyboard.press(machine::enter_key);  // c:\ taken
         run.keyboard.press(machine::enter_key);  // c:\DOS taken
         run.answer({"n", "ECHO OFF", ""});
     }},
    {"F8 new CONFIG.SYS set",
     [](auto& run) {
         run.keyboard.press(machine::function_key(8));
         run.answer({"n", "FILES=30", ""});
     }},
    {"F9 path catalogue",
     [](auto& run) {
         run.keyboard.press(machine::function_key(9));
         run.answer({"1"});
     }},
};

void prepare(testing::EditingRun& run) {
    run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
    run.c_drive.write("syscfg.001", "*      Slot 1\r\n");
    run.c_drive.write("sysexec.001", ":      Slot 1\r\n");
    run.c_drive.write("paths.cfg", "c:\\\r\nc:\\DOS\r\n");
    std::filesystem::create_directory(run.c_drive.path() / "DOS");
    run.keyboard.press(machine::character_key(' '));  // the title screen
}

// The looks at the keyboard up to the idle main menu.
long polls_to_menu() {
    testing::EditingRun run;
    prepare(run);
    EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
    return run.keyboard.polls();
}

void expect_no_scratch_file(const testing::EditingRun& run) {
    for (const char* name : scratch_names) EXPECT_FALSE(run.c_drive.exists(name)) << name;
}

// F5 at every look at the keyboard while the function runs abandons it there;
// the help's two pauses take a key each, then the menu waits.
TEST(ScratchFiles, AFunctionAbandonedAnywhereLeavesNone) {
    for (const FunctionCase& c : function_cases) {
        SCOPED_TRACE(c.name);
        testing::EditingRun whole;
        prepare(whole);
        c.keys(whole);
        EXPECT_THROW(app::run_session(*whole.console), machine::ScriptEnd);
        expect_no_scratch_file(whole);
        for (long poll = polls_to_menu() + 1; poll <= whole.keyboard.polls(); ++poll) {
            SCOPED_TRACE("F5 at poll " + std::to_string(poll));
            testing::EditingRun run;
            prepare(run);
            c.keys(run);
            run.keyboard.press_after(poll, machine::function_key(5));
            for (int pause = 0; pause < 2; ++pause) run.keyboard.press(machine::character_key(' '));
            EXPECT_THROW(app::run_session(*run.console), machine::ScriptEnd);
            expect_no_scratch_file(run);
        }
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
            c.keys(run);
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
