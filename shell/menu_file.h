#pragma once
// The menu file bootmenu.cfg: one slot name per item.

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

inline constexpr std::string_view menu_file_name = "bootmenu.cfg";
// The menu file's next content while it is rewritten; complete once it stands
// alone, since it is closed before the old menu file is deleted.
inline constexpr std::string_view menu_draft_name = "bootmenu.tmp";

// Fills the slot name table from the menu file and sets the entry count to 20.
// Reading stops after the 20th item.
void read_menu_file(console::Console& console, ProgramState& state);

// A draft that a rewrite left: start-up takes it as the menu file when it is
// complete (as many items as the menu file, or the menu file gone: a rewrite
// killed between deleting the menu file and renaming the draft), and removes
// one that was cut off while it was written. Nothing shows: the commands'
// messages go to NUL.
void take_over_menu_draft(console::Console& console);

}  // namespace tarno::shell
