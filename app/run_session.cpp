/*
 * Runs the program from start_up to its end and turns the exception that ended it into a
 * SessionEnd, putting a report on the console first for a fatal error or a break.
 */
#include "app/run_session.h"

#include "app/function_table.h"
#include "console/run_end.h"
#include "shell/dispatch.h"

namespace tarno::app {

// Every ending of console/run_end.h, each to its SessionEnd.
SessionEnd run_session(console::Console& console) {
    // Keeps its default, a normal end, when start_up returns or throws ProgramEnd.
    SessionEnd end;
    try {
        shell::start_up(console, menu_functions());
    } catch (const console::ProgramEnd&) {
    } catch (const console::ProgramFailure& failure) {
        end = {RunEnding::failed, failure.message};
    } catch (const console::RunError& error) {
        console.show_fatal_error_report(error.code);
        end = {RunEnding::failed, console::failure_line(error)};
    } catch (const console::BreakKey&) {
        console.show_break_report();
        end = {RunEnding::failed, "Break"};
    } catch (const console::MachineReset&) {
        end = {RunEnding::restarted, {}};
    }
    console.refresh();
    return end;
}

}  // namespace tarno::app
