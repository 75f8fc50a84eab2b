#pragma once
// The fourteen key events of the main menu and the dispatch loop that runs the
// function keys' functions at the top of the stack.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

// Thrown by a function-key handler: unwinds whatever runs to the dispatch loop,
// which then runs the key's function.
struct RunFunction {
    int key;
};

// Attaches the handlers of the fourteen key events and arms them.
void arm_key_events(console::Console& console, ProgramState& state);

// Start-up: the title screen, then the main menu and the functions its keys
// start, for the rest of the run.
[[noreturn]] void start_up(console::Console& console);

}  // namespace tarno::shell
