#pragma once
// The first half of F7: offers the directories of the path catalogue one at a
// time and leaves the path list (taken paths and separators) in tempbat.

#include "console/console.h"

namespace tarno::editing {

inline constexpr const char* path_list_file = "tempbat";

// The catalogue is read one path at a time, never loaded whole. Its absence
// stops the program with "File not found" before tempbat is touched.
void pick_paths(console::Console& console);

}  // namespace tarno::editing
