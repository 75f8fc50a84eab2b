#pragma once
// The fourteen key events of the main menu and the dispatch loop that runs the
// function keys' functions at the top of the stack.

#include <functional>

#include "console/console.h"
#include "shell/function_table.h"
#include "shell/program_state.h"

namespace tarno::shell {

// Thrown by a function-key handler: unwinds whatever runs to the dispatch loop,
// which then runs the key's function.
struct RunFunction {
    int key;
};

// Attaches the handlers of the fourteen key events and arms them: the arrows,
// and each function key that has a function.
void arm_key_events(console::Console& console, ProgramState& state, const FunctionTable& functions);

// Runs first_step, then builds the main menu; from then on runs each function
// key's function at the top of the stack, followed by a new build. Never
// returns.
[[noreturn]] void run_dispatch_loop(console::Console& console, ProgramState& state,
                                    const std::function<void()>& first_step,
                                    const FunctionTable& functions);

// Start-up: the title screen, then the main menu and the functions its keys
// start, for the rest of the run.
[[noreturn]] void start_up(console::Console& console, const FunctionTable& functions);

}  // namespace tarno::shell
