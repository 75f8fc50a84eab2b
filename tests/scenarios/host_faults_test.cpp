// A host that fails under a run: a full disk, a failing device, a file system
// that refuses an open, no file handles left. Each ends in the fatal error
// report with its DOS message, and the files stay as the failure found them:
// the menu file and the start-up files whole, a file being written keeping
// what reached it.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <regex>
#include <string>

#include "app/run_session.h"
#include "support/editing_run.h"
#include "support/faulty_host.h"

namespace tarno {
namespace {

// What the user does once the main menu is up.
enum class Action { f3_rename_slot_1, f3_print_old_config_set, f8_new_set_for_slot_1, build_menu };

void script(testing::EditingRun& run, Action action) {
    run.keyboard.press(machine::character_key(' '));  // the title screen
    switch (action) {
        case Action::f3_rename_slot_1:
            run.keyboard.press(machine::function_key(3));
            run.answer({"y", "y", "Renamed", "n", "n"});
            break;
        case Action::f3_print_old_config_set:
            run.keyboard.press(machine::function_key(3));
            run.answer({"y", "y", "Renamed", "y", "y"});  // rewrite it, with a copy first
            break;
        case Action::f8_new_set_for_slot_1:
            run.keyboard.press(machine::function_key(8));
            run.answer({"n", "FILES=30", "BUFFERS=20", ""});
            break;
        case Action::build_menu:
            break;
    }
    run.keyboard.press(machine::character_key('q'));  // answers the report
}

struct Case {
    const char* what;
    Action action;
    std::function<void(testing::FaultyHost&)> fault;
    const char* message;
    // The files afterwards, beside the menu file and the start-up files, which
    // every case leaves as they were.
    std::function<void(const testing::EditingRun&)> check_files;
};

TEST(HostFaults, EachFailureEndsInItsReportWithTheFilesWhole) {
    const std::string old_set = "*      Slot 1\r\nOLD=1\r\n";
    const Case cases[] = {
        {"disk full writing the menu draft", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_writes(ENOSPC, "bootmenu.tmp"); }, "Disk full",
         [](const auto& run) {
             // Half of what was written reached the draft; it never replaced the menu.
             EXPECT_LT(run.c_drive.read("bootmenu.tmp").size(), testing::numbered_menu(20).size());
         }},
        {"device failing writing the menu draft", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_writes(EIO, "bootmenu.tmp"); }, "Device I/O error",
         [](const auto&) {}},
        {"draft refused by permissions", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_opens(EACCES, "bootmenu.tmp"); }, "Permission denied",
         [](const auto& run) { EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp")); }},
        {"templine on a read-only file system", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_opens(EROFS, "templine"); }, "Permission denied",
         [](const auto& run) { EXPECT_FALSE(run.c_drive.exists("bootmenu.tmp")); }},
        {"no file handle for the draft", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_opens(EMFILE, "bootmenu.tmp"); }, "Too many files",
         [](const auto&) {}},
        {"printer out of paper", Action::f3_print_old_config_set,
         [](auto& host) { host.fail_writes(ENOSPC, "lpt1.txt"); }, "Out of paper",
         [](const auto&) {}},
        {"printer failing", Action::f3_print_old_config_set,
         [](auto& host) { host.fail_writes(EIO, "lpt1.txt"); }, "Device fault", [](const auto&) {}},
        {"disk full writing a new set", Action::f8_new_set_for_slot_1,
         [](auto& host) { host.fail_writes(ENOSPC, "syscfg.001"); }, "Disk full",
         [](const auto& run) {
             // Created afresh, it keeps the half of its label line that reached it.
             const std::string label = "*      Slot 1\r\n";
             EXPECT_EQ(run.c_drive.read("syscfg.001"), label.substr(0, label.size() / 2));
         }},
        {"no file handles left at all", Action::build_menu,
         [](auto& host) { host.fail_opens(EMFILE); }, "Too many files", [](const auto&) {}},
        {"the second write of a run fails", Action::f3_rename_slot_1,
         [](auto& host) { host.fail_writes(EIO, "", 2); }, "Device I/O error",
         [](const auto& run) { EXPECT_EQ(run.c_drive.read("templine"), "Renamed\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FaultyHost host;
        testing::EditingRun run(host);
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("syscfg.001", old_set);
        run.c_drive.write("sysexec.001", ":      Slot 1\r\n");
        run.c_drive.write("CONFIG.SYS", "old config\r\n");
        run.c_drive.write("AUTOEXEC.BAT", "old autoexec\r\n");
        script(run, c.action);
        c.fault(host);
        const app::SessionEnd end = app::run_session(*run.console);
        EXPECT_EQ(end.ending, app::RunEnding::failed);
        EXPECT_TRUE(end.failure.starts_with(c.message)) << end.failure;
        bool reported = false;
        for (int row = 1; row <= 25; ++row) {
            reported = reported || std::regex_match(run.row_text(row),
                                                    std::regex(std::string(c.message) +
                                                               " in module TARNO41  at address "
                                                               "[0-9A-F]{4}:[0-9A-F]{4} *"));
        }
        EXPECT_TRUE(reported);
        EXPECT_EQ(run.c_drive.read("bootmenu.cfg"), testing::numbered_menu(20));
        EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "old config\r\n");
        EXPECT_EQ(run.c_drive.read("AUTOEXEC.BAT"), "old autoexec\r\n");
        if (c.action != Action::f8_new_set_for_slot_1) {
            EXPECT_EQ(run.c_drive.read("syscfg.001"), old_set);
        }
        c.check_files(run);
    }
}

// F10's copies are commands, whose failures nobody examines: the restart comes
// all the same, and each start-up file is still whole, the old one.
TEST(HostFaults, F10CopiesThatFailLeaveTheStartUpFilesAsTheyWere) {
    const std::function<void(testing::FaultyHost&)> faults[] = {
        [](auto& host) { host.fail_writes(ENOSPC, ".tarno-copy-"); },
        [](auto& host) { host.fail_writes(EIO, ".tarno-copy-"); },
        [](auto& host) { host.fail_syncs(EIO); },
        [](auto& host) { host.fail_opens(EMFILE, ".tarno-copy-"); },
    };
    for (const auto& fault : faults) {
        testing::FaultyHost host;
        testing::EditingRun run(host);
        run.c_drive.write("bootmenu.cfg", testing::numbered_menu(20));
        run.c_drive.write("syscfg.001", std::string(100000, 'c'));
        run.c_drive.write("sysexec.001", std::string(100000, 'a'));
        run.c_drive.write("CONFIG.SYS", "old config\r\n");
        run.c_drive.write("AUTOEXEC.BAT", "old autoexec\r\n");
        run.keyboard.press(machine::character_key(' '));
        run.keyboard.press(machine::function_key(10));
        fault(host);
        // No restart into the old configuration as if it were the new one.
        EXPECT_EQ(app::run_session(*run.console).ending, app::RunEnding::failed);
        EXPECT_EQ(run.c_drive.read("CONFIG.SYS"), "old config\r\n");
        EXPECT_EQ(run.c_drive.read("AUTOEXEC.BAT"), "old autoexec\r\n");
        EXPECT_EQ(run.files().size(), 5u);  // no temporary file left beside them
    }
}

}  // namespace
}  // namespace tarno
