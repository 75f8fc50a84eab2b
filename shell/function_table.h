#pragma once
// The shape of the functions behind the main menu's function keys, and the
// table that names them; app/ fills the table.

#include <array>

#include "console/console.h"
#include "console/key_numbers.h"
#include "shell/program_state.h"

namespace tarno::shell {

using MenuFunction = void (*)(console::Console&, ProgramState&);
// Indexed by key number 1..10 (F1..F10); a key without a function is never
// armed.
using FunctionTable = std::array<MenuFunction, console::key::f10 + 1>;

}  // namespace tarno::shell
