#pragma once
// A whole run on the real terminal.

#include "machine/profile.h"

namespace tarno::app {

// Takes over the terminal, runs the program, gives the terminal back; after a
// warm restart, runs the profile's restart command. Returns the exit status.
int run_on_terminal(const machine::Profile& profile);

}  // namespace tarno::app
