#pragma once
// --list and --current: the slots for scripts, as lines of tab-separated
// fields or (--json) one JSON document.
//
//   --list          number TAB name, for each named slot
//   --list --all    number TAB name TAB sets TAB current TAB kept, for all
//                   twenty; the last three "yes" or "no"
//   --current       number TAB name, for each slot whose sets are in force
//   --json          {"slots": [{"number": 2, "name": "Games", "sets": true,
//                   "current": false, "kept": true}, ...]}, names in UTF-8

#include "app/options.h"
#include "app/unattended_machine.h"

namespace tarno::app {

// Both return the exit status: 0, or for --current 1 when no slot's sets are
// in force (SwitchFailure after the listing). `held_elsewhere`: another run
// holds the machine, and the pair in force is what its switch will leave.
int list_slots(UnattendedMachine& run, const Options& options, bool held_elsewhere);
int show_current(UnattendedMachine& run, const Options& options, bool held_elsewhere);

}  // namespace tarno::app
