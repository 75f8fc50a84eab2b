#pragma once
// F10: puts the selected slot's set files in place and warm-restarts the
// machine.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

// The three lines that name the configuration being put in force.
struct ActivationLines {
    std::string configuring;  // " Configuring system for " and the name
    std::string autoexec;     // "Reconfiguring ", the name, " Autoexec.bat"
    std::string config;       // "Reconfiguring ", the name, " Config.sys"
};
ActivationLines activation_lines(const std::string& name);

// Shows the three activation lines, copies both set files and restarts.
// Both start-up files change or neither does: a set file that is missing or a
// copy that fails ends the run as a failure instead of the restart. The pair
// they replace is kept as autoexec.prv and config.prv. Does not return.
[[noreturn]] void activate_selection(console::Console& console, const ProgramState& state,
                                     int slot);

// Runs the restart code: sets the BIOS warm-boot flag and jumps to the reset
// entry. Does not return.
[[noreturn]] void warm_restart(console::Console& console);

}  // namespace tarno::shell
