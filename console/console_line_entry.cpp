// Line entry of the console: read_line and read_number over the line editor.

#include <stdexcept>

#include "console/console.h"

namespace tarno::console {

std::string Console::read_line(std::string_view) { throw std::logic_error("line entry not built yet"); }
std::int16_t Console::read_number(std::string_view) { throw std::logic_error("line entry not built yet"); }

}  // namespace tarno::console
