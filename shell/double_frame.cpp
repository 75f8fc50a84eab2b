/*
 * Builds the 80-column pieces of a double-line frame: one corner, 78 horizontals and the other
 * corner for the top and bottom, and side rows drawn straight to the console.
 */
#include "shell/double_frame.h"

namespace tarno::shell {

namespace glyph = console::cp437;

std::string frame_top_line() {
    return glyph::double_top_left + std::string(78, glyph::double_horizontal) +
           glyph::double_top_right;
}

std::string frame_bottom_line() {
    return glyph::double_bottom_left + std::string(78, glyph::double_horizontal) +
           glyph::double_bottom_right;
}

// Starts wherever the cursor's row is; `inside` has columns 2 to 79, so at most 78 characters fit.
void draw_frame_side_row(console::Console& console, std::string_view inside) {
    console.tab_to(1);
    console.print_text(glyph::as_text(glyph::double_vertical), false);
    if (!inside.empty()) console.print_text(inside, false);
    console.tab_to(80);
    console.print_text(glyph::as_text(glyph::double_vertical), false);
}

}  // namespace tarno::shell
