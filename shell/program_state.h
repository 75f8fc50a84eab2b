#pragma once
// The program's state between key events: the slot name table, the entry count
// and the current and previous selection.

#include <array>
#include <string>

namespace tarno::shell {

inline constexpr int slot_count = 20;

struct ProgramState {
    std::array<std::string, slot_count + 1> slot_names{};  // 1..20; index 0 unused
    int entry_count = 0;
    int current_selection = 1;
    int previous_selection = 0;
};

}  // namespace tarno::shell
