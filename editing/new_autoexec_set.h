#pragma once
// The second half of F7: a new AUTOEXEC.BAT set file for a slot, after the
// slot entry dialog has fixed the slot's name: a label line with the name, the
// PATH line with the path list the picker left in tempbat, then the lines
// typed.

#include <string>
#include <string_view>

#include "console/console.h"

namespace tarno::editing {

// ":      " and the slot name: the first line of a new AUTOEXEC.BAT set file.
std::string autoexec_label_line(std::string_view slot_name);
// "PATH = " and the path list; an empty list still gives the line, so the
// file keeps its layout.
std::string path_line(std::string_view path_list);

void new_autoexec_set(console::Console& console, int slot);

}  // namespace tarno::editing
