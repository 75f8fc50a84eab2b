#pragma once
// Which function each of F1..F10 runs: the program put together.

#include "shell/function_table.h"

namespace tarno::app {

const shell::FunctionTable& menu_functions();

}  // namespace tarno::app
