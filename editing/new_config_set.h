#pragma once
// F8: a new CONFIG.SYS set file for a slot, after the slot entry dialog has
// fixed the slot's name: a label line with the name, then the lines typed.

#include <string>
#include <string_view>

#include "console/console.h"

namespace tarno::editing {

// "*      " and the slot name: the first line of a new CONFIG.SYS set file.
std::string config_label_line(std::string_view slot_name);

void new_config_set(console::Console& console, int slot);

}  // namespace tarno::editing
