#pragma once
// The options that switch configurations from scripts, beside the screen:
// --list, --current, --activate, --undo and --once. None draws a screen or
// needs a terminal. They run on the machine as the program does: the menu file
// and the set files are read through its drives, and the activation is F10's.

#include "app/options.h"
#include "machine/profile/profile.h"

namespace tarno::app {

// Runs the option's action and returns the exit status: 0 done, 1 a failure
// (one line on standard error), 2 a SLOT that names no slot (with the usage),
// 70 an internal error, 128 + n for signal n; after --activate without
// --no-restart, tarno becomes the profile's restart command (127 when it
// cannot start); after --once, the command's status.
int run_switch(const Options& options, const machine::Profile& profile);

}  // namespace tarno::app
