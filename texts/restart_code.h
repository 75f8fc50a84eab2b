#pragma once
// The restart code: 16 bytes of 8086 code that set the BIOS warm-boot flag and
// jump to the reset entry, stored as &Hxx items.

#include <span>
#include <string_view>

namespace tarno::texts {

std::span<const std::string_view> restart_code_items();

}  // namespace tarno::texts
