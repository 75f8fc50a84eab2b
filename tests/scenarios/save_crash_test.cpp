// --save stopped after each of its host calls in turn, as a kill or a power
// cut would stop it there: once the next run has opened the machine, the
// slot's sets, the old ones and the menu file are all as before or all as
// after, never some of each.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/save_slot.h"
#include "app/switch_failure.h"
#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/dos/dos_error.h"
#include "machine/machine.h"
#include "support/crash_points.h"
#include "support/dying_host.h"
#include "support/headless_run.h"
#include "support/switch_sets.h"
#include "texts/fixed_blocks.h"

namespace tarno::testing {
namespace {

class SaveCrashTest : public ::testing::Test {
protected:
    void prepare() const {
        for (const auto& entry : std::filesystem::directory_iterator(c.path()))
            std::filesystem::remove_all(entry.path());
        c.write("bootmenu.cfg", "Standard\r\nGames\r\n");
        c.write("syscfg.002", games_config);
        c.write("sysexec.002", games_autoexec);
        c.write("oldcfg.002", "*      Older\r\n");
        c.write("CONFIG.SYS", standard_config + "BUFFERS=9\r\n");
        c.write("AUTOEXEC.BAT", standard_autoexec);
    }
    ChangedFiles files() const {
        ChangedFiles found;
        for (const char* name :
             {"bootmenu.cfg", "syscfg.002", "sysexec.002", "oldcfg.002", "oldexec.002"})
            found[name] = c.exists(name) ? std::optional(c.read(name)) : std::nullopt;
        return found;
    }
    bool temporaries() const {
        for (const auto& entry : std::filesystem::directory_iterator(c.path()))
            if (entry.path().filename().string().starts_with(".tarno-copy-")) return true;
        return false;
    }
    // --save 2 --name Work on a machine whose files are reached through `host`,
    // armed once the machine is open.
    void save(DyingHost& host) const {
        machine::HeadlessDisplay display;
        machine::HeadlessKeyboard keyboard;
        machine::Machine machine(machine::default_profile(c.path()), display, keyboard, host);
        console::Console console(machine, texts::fixed_blocks());
        shell::ProgramState state;
        state.slot_names[1] = "Standard";
        state.slot_names[2] = "Games";
        host.arm();
        try {
            app::save_pair_as_slot(console, machine.drives(), state, 2, "Work");
        } catch (const console::ProgramFailure&) {
        } catch (const console::RunError&) {
        } catch (const machine::DosFailure&) {
        } catch (const app::SwitchFailure&) {
        }
    }
    TempFolder c;
};

TEST_F(SaveCrashTest, StoppedAfterAnyHostCallTheNextRunHasTheOldFilesOrTheNew) {
    prepare();
    DyingHost never(std::numeric_limits<int>::max());
    save(never);
    ASSERT_EQ(files().at("bootmenu.cfg"), "Standard\r\nWork\r\n");
    check_every_crash_point({
        .prepare = [&] { prepare(); },
        .files = [&] { return files(); },
        .change = [&](DyingHost& host) { save(host); },
        .profile = [&] { return machine::default_profile(c.path()); },
        .next_run = {},
        .check_nothing_left = [&] { EXPECT_FALSE(temporaries()); },
    });
}

}  // namespace
}  // namespace tarno::testing
