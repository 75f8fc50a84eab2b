#pragma once
// Full-width frames of double lines (code page 437), as the title screen's box
// and the main menu's header frame draw them.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437_bytes.h"

namespace tarno::shell {

// 201, 78 times 205, 187; and 200, 78 times 205, 188.
std::string frame_top_line();
std::string frame_bottom_line();

// A side row: 186 in column 1, `inside` after it, blanks up to column 80 and
// 186 there. The pending column after it carries the cursor to the next row.
void draw_frame_side_row(console::Console& console, std::string_view inside = {});

}  // namespace tarno::shell
