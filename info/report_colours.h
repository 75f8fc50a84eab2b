#pragma once
// The colours of the hardware report: labels light cyan on blue, values
// yellow on blue, and back to the label colours after every value.

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace tarno::info {

void use_label_colours(console::Console& console);
void use_value_colours(console::Console& console);

// A value in yellow; the label colours follow.
void print_value(console::Console& console, std::string_view text, bool line_end);
void print_value(console::Console& console, std::int32_t number, bool line_end);

}  // namespace tarno::info
