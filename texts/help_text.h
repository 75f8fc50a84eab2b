#pragma once
// The help text shown by F5: 43 stored text items.

#include <span>
#include <string_view>

namespace tarno::texts {

std::span<const std::string_view> help_text_items();

}  // namespace tarno::texts
