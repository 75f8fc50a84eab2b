#pragma once
// Rewriting a slot's set file by line entry, with an optional paper copy of the
// old file first. Everything follows on from the cursor, in the colours in
// force, scrolling as lines are added.

#include <string_view>

#include "console/console.h"

namespace tarno::editing {

// The CONFIG.SYS set file: "Y" or "y" asks for the paper copy.
void rewrite_config_set(console::Console& console, std::string_view set_file);
// The AUTOEXEC.BAT set file: "P" or "p" asks for the paper copy.
void rewrite_autoexec_set(console::Console& console, std::string_view set_file);

}  // namespace tarno::editing
