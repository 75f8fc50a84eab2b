#pragma once
// A whole run on the real terminal.

#include "machine/profile/profile.h"
#include "machine/terminal/terminal_form.h"

namespace tarno::app {

// Takes over the terminal, runs the program, gives the terminal back, and
// returns the exit status: 0 for a normal end, 1 for a failed run (with one
// line on standard error), 2 when the terminal cannot be used, 70 for an
// internal error, 128 + n for signal n. After a warm restart the process
// becomes the profile's restart command, whose status is then tarno's; 127
// when it cannot be started, 0 without one.
int run_on_terminal(const machine::Profile& profile, const machine::TerminalChoices& choices);

}  // namespace tarno::app
