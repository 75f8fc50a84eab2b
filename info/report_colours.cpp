/*
 * Switches the console between the report's two colour pairs. Both print_value overloads set the
 * value pair, print, then restore the label pair, so a caller sets the label colours only once,
 * before its first label.
 */
#include "info/report_colours.h"

#include "console/dos_colours.h"

namespace tarno::info {

using namespace console::colour;

void use_label_colours(console::Console& console) {
    console.set_colours(light_cyan, blue);
}

void use_value_colours(console::Console& console) {
    console.set_colours(yellow, blue);
}

void print_value(console::Console& console, std::string_view text, bool line_end) {
    use_value_colours(console);
    console.print_text(text, line_end);
    use_label_colours(console);
}

void print_value(console::Console& console, std::int32_t number, bool line_end) {
    use_value_colours(console);
    console.print_number(number, line_end);
    use_label_colours(console);
}

}  // namespace tarno::info
