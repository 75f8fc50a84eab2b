#include "app/function_table.h"

#include "editing/path_scan.h"
#include "shell/activation.h"
#include "shell/exit_to_dos.h"

namespace tarno::app {

namespace {

void run_exit(console::Console& console, shell::ProgramState&) {
    shell::exit_to_dos(console);
}

void run_path_scan(console::Console& console, shell::ProgramState&) {
    editing::scan_paths(console);
}

void run_activation(console::Console& console, shell::ProgramState& state) {
    shell::activate_selection(console, state, state.current_selection);
}

constexpr shell::FunctionTable table = {
    nullptr,         // unused
    run_exit,        // F1
    nullptr,         // F2
    nullptr,         // F3
    nullptr,         // F4
    nullptr,         // F5
    nullptr,         // F6
    nullptr,         // F7
    nullptr,         // F8
    run_path_scan,   // F9
    run_activation,  // F10
};

}  // namespace

const shell::FunctionTable& menu_functions() {
    return table;
}

}  // namespace tarno::app
