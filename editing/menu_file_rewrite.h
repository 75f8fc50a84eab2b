#pragma once
// Rewriting the menu file with a slot's new name: the draft bootmenu.tmp is
// written in full beside the menu file, closed, and only then takes its place.

#include <string_view>

#include "console/console.h"

namespace tarno::editing {

// Opens the menu file as file 1 and the draft as file 2 and copies every item
// of the menu file to the draft, one per line, with item `slot` replaced by
// `new_name`; each line reads back as its one item (Console::write_item). Both
// files stay open.
void write_menu_draft(console::Console& console, int slot, std::string_view new_name);

// Closes both files, then puts the draft in place of the menu file.
void finish_menu_rewrite(console::Console& console);

// "del bootmenu.cfg", then "ren bootmenu.tmp bootmenu.cfg"; what they print
// shows on the screen. Between the two there is no menu file, only its
// complete draft.
void replace_menu_file(console::Console& console);

}  // namespace tarno::editing
