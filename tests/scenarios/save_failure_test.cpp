// --save on a host that fails under it: a full disk while a draft or a staged
// copy is written, a refused open. The slot's sets, the kept ones and the menu
// file stay as they were, and no draft is left.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "app/save_slot.h"
#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/dos/dos_error.h"
#include "machine/machine.h"
#include "shell/menu_file.h"
#include "support/faulty_host.h"
#include "support/headless_run.h"
#include "support/switch_sets.h"
#include "texts/fixed_blocks.h"

namespace tarno::testing {
namespace {

// Runs the same save over a fresh folder with one fault at a time and compares the folder's files
// before and after. Each row of the table sets its fault on a FaultyHost, the machine reaches its
// files through that host, and the save has to end in one of three exceptions. The snapshot
// includes files that do not exist, so a newly created one counts as a change too. Drafts are
// looked for separately at the end.
TEST(SaveFailures, EveryFileStaysAsItWas) {
    const struct {
        const char* what;
        std::function<void(FaultyHost&)> fault;
    } cases[] = {
        {"disk full writing the CONFIG.SYS draft",
         [](FaultyHost& host) { host.fail_writes(ENOSPC, "savecfg.tmp"); }},
        {"disk full writing the menu draft",
         [](FaultyHost& host) { host.fail_writes(ENOSPC, "savemenu.tmp"); }},
        {"disk full staging the second copy",
         [](FaultyHost& host) { host.fail_writes(ENOSPC, ".tarno-copy-", 2); }},
        {"disk full staging the menu file",
         [](FaultyHost& host) { host.fail_writes(ENOSPC, ".tarno-copy-", 3); }},
        {"the AUTOEXEC.BAT draft refused",
         [](FaultyHost& host) { host.fail_opens(EACCES, "saveexec.tmp"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.write("bootmenu.cfg", "Standard\r\nGames\r\n");
        folder.write("syscfg.002", games_config);
        folder.write("sysexec.002", games_autoexec);
        folder.write("oldcfg.002", "*      Older\r\n");
        folder.write("CONFIG.SYS", standard_config);
        folder.write("AUTOEXEC.BAT", standard_autoexec);
        // Reads the folder at the moment of the call, so the same lambda gives the later snapshot
        // as well. oldexec.002 was not written above and must still read "(none)" afterwards.
        const auto before = [&] {
            std::string files;
            for (const char* name : {"bootmenu.cfg", "syscfg.002", "sysexec.002", "oldcfg.002",
                                     "oldexec.002", "CONFIG.SYS", "AUTOEXEC.BAT"})
                files += std::string(name) + ":" +
                         (folder.exists(name) ? folder.read(name) : "(none)") + "\n";
            return files;
        };
        const std::string files = before();
        FaultyHost host;
        // The fault is in place before the machine opens. Its piece of a file name limits it to
        // matching files, and the number picks the failing write among those.
        c.fault(host);
        {
            // This block ends the console and the machine before the folder is read again, so
            // whatever their destructors do to the files is part of the comparison.
            machine::HeadlessDisplay display;
            machine::HeadlessKeyboard keyboard;
            machine::Machine machine(machine::default_profile(folder.path()), display, keyboard,
                                     host);
            console::Console console(machine, texts::fixed_blocks());
            shell::ProgramState state;
            // Filled in by hand to match bootmenu.cfg, because no menu is built here to read it.
            state.slot_names[1] = "Standard";
            state.slot_names[2] = "Games";
            bool failed = false;
            try {
                // The new name differs from "Games", so a menu file replaced in spite of the fault
                // would show.
                app::save_pair_as_slot(console, machine.drives(), state, 2, "Renamed");
            } catch (const console::ProgramFailure&) {
                failed = true;
            } catch (const console::RunError&) {
                failed = true;
            } catch (const machine::DosFailure&) {
                failed = true;
            }
            // A save that swallowed the fault and returned normally is caught here.
            EXPECT_TRUE(failed);
        }
        EXPECT_EQ(before(), files);
        for (const char* draft : {"savecfg.tmp", "saveexec.tmp", "savemenu.tmp"})
            EXPECT_FALSE(folder.exists(draft)) << draft;
    }
}

}  // namespace
}  // namespace tarno::testing
