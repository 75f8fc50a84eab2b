#pragma once
// A machine that runs the program's own code without a screen (the switches
// from scripts, --init's path scan): its screen is never shown, no key ever
// comes, and an ending signal ends the run at the next checkpoint.

#include "console/console.h"
#include "machine/devices/headless_display.h"
#include "machine/devices/unattended_keyboard.h"
#include "machine/host/script_signals.h"
#include "machine/machine.h"
#include "shell/program_state.h"
#include "texts/fixed_blocks.h"

namespace tarno::app {

struct UnattendedMachine {
    UnattendedMachine(const machine::Profile& profile, machine::ScriptSignals& script_signals)
        : signals(script_signals),
          machine(profile, display, keyboard),
          console(machine, texts::fixed_blocks()) {}

    machine::ScriptSignals& signals;
    machine::HeadlessDisplay display;
    machine::UnattendedKeyboard keyboard{signals};
    machine::Machine machine;
    console::Console console;
    shell::ProgramState state;
};

}  // namespace tarno::app
