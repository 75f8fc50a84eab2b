#pragma once
// The two switches the crash-point tests stop: F10 of slot 1 (named "New"),
// and the kept pair swapped back, as --undo and --once's put-back do.

#include <ostream>

#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/headless_keyboard.h"
#include "machine/machine.h"
#include "shell/activation.h"
#include "shell/program_state.h"
#include "shell/slots.h"
#include "support/dying_host.h"
#include "texts/fixed_blocks.h"

namespace tarno::testing {

struct CrashSwitch {
    const char* name;
    bool undo;  // the kept pair swapped back; else F10 of slot 1
};

inline void PrintTo(const CrashSwitch& kind, std::ostream* out) {
    *out << kind.name;
}

// The switch on a machine of `profile` whose files are reached through
// `host`, which is armed once the machine is open; the ends a stopped run
// takes are let go.
inline void run_crash_switch(const machine::Profile& profile, DyingHost& host, bool undo) {
    machine::HeadlessDisplay display;
    machine::HeadlessKeyboard keyboard;
    machine::Machine machine(profile, display, keyboard, host);
    console::Console console(machine, texts::fixed_blocks());
    host.arm();
    try {
        if (undo) {
            console.switch_files({{shell::config_target, shell::kept_config_file},
                                  {shell::autoexec_target, shell::kept_autoexec_file},
                                  {shell::kept_config_file, shell::config_target, true},
                                  {shell::kept_autoexec_file, shell::autoexec_target, true}});
        } else {
            shell::ProgramState state;
            state.slot_names[1] = "New";
            shell::activate_selection(console, state, 1);
        }
    } catch (const console::MachineReset&) {
    } catch (const console::ProgramFailure&) {
    } catch (const console::ProgramEnd&) {
    }
}

}  // namespace tarno::testing
