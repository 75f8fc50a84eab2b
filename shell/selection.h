#pragma once
// The current selection on the main menu: its highlight and the four arrow
// handlers.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

// Draws the current selection blinking, sets 1 on 1 and remembers it as the
// previous selection.
void highlight_selection(console::Console& console, ProgramState& state);
// Draws the previous selection in the normal colours unless it is the current.
void unhighlight_previous(console::Console& console, const ProgramState& state);

void move_up(console::Console& console, ProgramState& state);
void move_down(console::Console& console, ProgramState& state);
void move_left(console::Console& console, ProgramState& state);
void move_right(console::Console& console, ProgramState& state);

}  // namespace tarno::shell
