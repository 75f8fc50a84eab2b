#pragma once
// F10: puts the selected slot's set files in place and warm-restarts the
// machine.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

// The two copy commands of a slot: AUTOEXEC.BAT first, then CONFIG.SYS.
std::string autoexec_copy_command(int slot);
std::string config_copy_command(int slot);

// Shows the three activation lines, copies both set files and restarts.
// Does not return.
[[noreturn]] void activate_selection(console::Console& console, const ProgramState& state,
                                     int slot);

// Runs the restart code: sets the BIOS warm-boot flag and jumps to the reset
// entry. Does not return.
[[noreturn]] void warm_restart(console::Console& console);

}  // namespace tarno::shell
