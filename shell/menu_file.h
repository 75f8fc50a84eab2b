#pragma once
// The menu file bootmenu.cfg: one slot name per item.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

inline constexpr std::string_view menu_file_name = "bootmenu.cfg";

// Fills the slot name table from the menu file and sets the entry count to 20.
// Items past the 20th are read and dropped.
void read_menu_file(console::Console& console, ProgramState& state);

}  // namespace tarno::shell
