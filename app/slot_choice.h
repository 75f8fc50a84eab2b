#pragma once
// The SLOT of --activate and --once: which configuration slot it names.

#include <string_view>

#include "shell/program_state.h"

namespace tarno::app {

// A number from 1 to 20 (digits only), or the name of one slot, matched whole
// without regard to case. Throws UsageError for any other number, a name no
// slot has, and a name that several slots share.
int chosen_slot(std::string_view argument, const shell::ProgramState& state);

}  // namespace tarno::app
