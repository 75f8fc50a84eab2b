#pragma once
// The SLOT of the switches from scripts: which configuration slot it names.

#include <string_view>

#include "shell/program_state.h"

namespace tarno::app {

// A number from 1 to 20 (digits only), or the name of one slot, matched whole
// without regard to case, with blanks at either end of both ignored (F8 keeps
// a blank typed after a name). Throws UsageError for any other number, a name
// that several slots share, and a name no slot has: that message names the
// nearest names, if any is near.
int chosen_slot(std::string_view argument, const shell::ProgramState& state);

}  // namespace tarno::app
