#include "app/function_table.h"

#include "info/environment_report.h"
#include "info/text_pager.h"
#include "shell/activation.h"
#include "shell/exit_to_dos.h"

namespace tarno::app {

namespace {

void run_exit(console::Console& console, shell::ProgramState&) {
    shell::exit_to_dos(console);
}

void run_environment_report(console::Console& console, shell::ProgramState&) {
    info::show_environment(console);
}

void run_help(console::Console& console, shell::ProgramState&) {
    info::show_help(console);
}

void run_information(console::Console& console, shell::ProgramState&) {
    info::show_information(console);
}

void run_activation(console::Console& console, shell::ProgramState& state) {
    shell::activate_selection(console, state, state.current_selection);
}

constexpr shell::FunctionTable table = {
    nullptr,                 // unused
    run_exit,                // F1
    run_environment_report,  // F2
    nullptr,                 // F3
    nullptr,                 // F4
    run_help,                // F5
    run_information,         // F6
    nullptr,                 // F7
    nullptr,                 // F8
    nullptr,                 // F9
    run_activation,          // F10
};

}  // namespace

const shell::FunctionTable& menu_functions() {
    return table;
}

}  // namespace tarno::app
