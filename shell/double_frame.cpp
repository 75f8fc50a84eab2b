#include "shell/double_frame.h"

namespace tarno::shell {

namespace {
constexpr char double_horizontal = '\xCD';
}

std::string frame_top_line() {
    return "\xC9" + std::string(78, double_horizontal) + "\xBB";
}

std::string frame_bottom_line() {
    return "\xC8" + std::string(78, double_horizontal) + "\xBC";
}

void draw_frame_side_row(console::Console& console, std::string_view inside) {
    console.tab_to(1);
    console.print_text(double_vertical, false);
    if (!inside.empty()) console.print_text(inside, false);
    console.tab_to(80);
    console.print_text(double_vertical, false);
}

}  // namespace tarno::shell
