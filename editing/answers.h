#pragma once
// Answers to the editing questions: whole typed lines, compared as they stand.

#include <string_view>

namespace tarno::editing {

constexpr bool is_yes(std::string_view answer) {
    return answer == "Y" || answer == "y";
}

constexpr bool is_no(std::string_view answer) {
    return answer == "N" || answer == "n";
}

}  // namespace tarno::editing
