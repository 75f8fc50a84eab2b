#pragma once
// The program's fixed blocks in stored order, for the console's reader.

#include <string_view>
#include <vector>

#include "console/fixed_blocks.h"

namespace tarno::texts {

inline constexpr std::string_view information_text_block = "information text";
inline constexpr std::string_view restart_code_block = "restart code";
inline constexpr std::string_view help_text_block = "help text";

std::vector<console::FixedBlock> fixed_blocks();

}  // namespace tarno::texts
