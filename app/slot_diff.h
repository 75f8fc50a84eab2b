#pragma once
// --diff A B: the differences of two slots' CONFIG.SYS sets, then of their
// AUTOEXEC.BAT sets, in the unified format of `diff -u` (three lines of
// context, the set files' names as the file names), on standard output.

#include <string>
#include <string_view>

#include "app/unattended_machine.h"

namespace tarno::app {

// Returns 0 when both pairs are the same, 1 when they differ, 2 when a set
// file is missing (one line on standard error).
int diff_slots(UnattendedMachine& run, int first, int second);

// The unified diff of two texts, as `diff -u --label` prints it: nothing when
// they are the same. Lines are compared with their line ends.
std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_name, std::string_view new_name);

}  // namespace tarno::app
