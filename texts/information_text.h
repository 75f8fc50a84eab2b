#pragma once
// The information text shown by F6, the program's manual: 199 stored text
// items of at most 80 characters.

#include <span>
#include <string_view>

namespace tarno::texts {

std::span<const std::string_view> information_text_items();

}  // namespace tarno::texts
