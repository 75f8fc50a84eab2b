#pragma once
// The main menu screen: header frame, selection prompt, the twenty slots in two
// columns and the key legend.

#include "console/console.h"
#include "shell/function_table.h"
#include "shell/program_state.h"

namespace tarno::shell {

// Reads the menu file, draws the whole menu with slot 1 highlighted, arms the
// key events (the arrows and the keys of `functions`) and idles. Never returns.
[[noreturn]] void build_main_menu(console::Console& console, ProgramState& state,
                                  const FunctionTable& functions);

// Draws slot n's entry at its place in colour `foreground` on blue and ends
// the line.
void draw_menu_entry(console::Console& console, const ProgramState& state, int n, int foreground);

// Rows 20..25; leaves colours 7 on 1.
void draw_key_legend(console::Console& console);

}  // namespace tarno::shell
