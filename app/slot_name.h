#pragma once
// A slot's name as users read and type it: blanks at either end are no part
// of it (F8 keeps a blank typed after a name).

#include <string_view>

namespace tarno::app {

inline std::string_view without_blanks(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace tarno::app
