/*
 * Gives the editing, info and shell functions one common signature, so that a key's number is
 * enough to find and call its function. Each adapter takes the console and the program state and
 * hands its target what that needs: the console, and for the functions that work on a slot the
 * current selection. The adapters keep no state of their own.
 */
#include "app/function_table.h"

#include "editing/new_autoexec_set.h"
#include "editing/new_config_set.h"
#include "editing/path_picker.h"
#include "editing/path_scan.h"
#include "editing/slot_entry.h"
#include "info/environment_report.h"
#include "info/hardware_report.h"
#include "info/text_pager.h"
#include "shell/activation.h"
#include "shell/exit_to_dos.h"

namespace tarno::app {

namespace {

void run_exit(console::Console& console, shell::ProgramState&) {
    shell::exit_to_dos(console);
}

// "N" or "n" to the question ends the program as F1 does.
void run_reconfiguration(console::Console& console, shell::ProgramState& state) {
    // The question is asked and answered inside this call; after another answer the function
    // returns to its caller.
    if (editing::confirm_reconfiguration(console, state.current_selection) ==
        editing::ReconfigurationAnswer::no)
        shell::exit_to_dos(console);
}

void run_environment_report(console::Console& console, shell::ProgramState&) {
    info::show_environment(console);
}

void run_hardware_report(console::Console& console, shell::ProgramState&) {
    info::show_hardware(console);
}

void run_help(console::Console& console, shell::ProgramState&) {
    info::show_help(console);
}

void run_information(console::Console& console, shell::ProgramState&) {
    info::show_information(console);
}

void run_new_autoexec_set(console::Console& console, shell::ProgramState& state) {
    // Read before the picker runs, so the set goes to the slot selected when the key was pressed.
    const int slot = state.current_selection;
    editing::pick_paths(console);
    editing::new_autoexec_set(console, slot);
}

void run_new_config_set(console::Console& console, shell::ProgramState& state) {
    editing::new_config_set(console, state.current_selection);
}

void run_path_scan(console::Console& console, shell::ProgramState&) {
    editing::scan_paths(console);
}

void run_activation(console::Console& console, shell::ProgramState& state) {
    shell::activate_selection(console, state, state.current_selection);
}

// The index is the key's number: F7 is table[7]. Entry 0 keeps that match and is null, so it must
// not be called.
constexpr shell::FunctionTable table = {
    nullptr,                 // unused
    run_exit,                // F1
    run_environment_report,  // F2
    run_reconfiguration,     // F3
    run_hardware_report,     // F4
    run_help,                // F5
    run_information,         // F6
    run_new_autoexec_set,    // F7
    run_new_config_set,      // F8
    run_path_scan,           // F9
    run_activation,          // F10
};

}  // namespace

const shell::FunctionTable& menu_functions() {
    return table;
}

}  // namespace tarno::app
