#pragma once
// F9: builds the path catalogue paths.cfg by running TREE on each hard drive,
// from c: upward, and keeping the directory lines of its listings.

#include <string>

#include "console/console.h"

namespace tarno::editing {

inline constexpr const char* path_catalogue_file = "paths.cfg";

// Drives 1..8 are c: to j:. A larger count scans these eight and stops: there
// is no letter for a ninth drive.
inline constexpr int highest_drive_number = 8;
char drive_letter(int drive_number);

// "tree e:>tree.000" for drive 3.
std::string tree_command(int drive_number);

void scan_paths(console::Console& console);

// The scan itself, once the drive count is known: TREE on drives 1 to the
// count (at most highest_drive_number), their directory lines into paths.cfg,
// and tree.000 deleted. Also how a new machine gets its first catalogue.
void write_path_catalogue(console::Console& console, int drive_count);

}  // namespace tarno::editing
