/*
 * Runs the program through start_up and turns the exceptions that end it into a RunEnding:
 * MachineReset gives restarted, while a plain return and the other three caught types give ended.
 */
#include "shell/session.h"

#include "console/program_end.h"
#include "machine/run_end.h"
#include "shell/dispatch.h"

namespace tarno::shell {

RunEnding run_session(console::Console& console) {
    try {
        start_up(console);
    } catch (const console::ProgramEnd&) {
    } catch (const console::RunError& error) {
        console.show_fatal_error_report(error.code);
    } catch (const console::BreakKey&) {
        console.show_break_report();
    } catch (const machine::MachineReset&) {
        console.refresh();
        return RunEnding::restarted;
    }
    console.refresh();
    return RunEnding::ended;
}

}  // namespace tarno::shell
