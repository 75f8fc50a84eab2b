#pragma once
// The functions behind the main menu's function keys.

#include <array>

#include "console/console.h"
#include "shell/program_state.h"

namespace tarno::shell {

inline constexpr int boot_key = 10;  // F10

using MenuFunction = void (*)(console::Console&, ProgramState&);
// Indexed by key number 1..10 (F1..F10); a key without a function is never
// armed.
using FunctionTable = std::array<MenuFunction, boot_key + 1>;

const FunctionTable& menu_functions();

}  // namespace tarno::shell
