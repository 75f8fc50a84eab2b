#pragma once
// The ordinal words of the slot numbers, as the slot entry dialog names a slot.

#include <string_view>

namespace tarno::editing {

// "first".."twentieth" for slots 1..20, spelt as the dialog shows them
// ("nineth" included).
std::string_view ordinal_word(int slot);

}  // namespace tarno::editing
