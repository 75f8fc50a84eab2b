#include "app/run_session.h"

#include "app/function_table.h"
#include "console/run_end.h"
#include "shell/dispatch.h"

namespace tarno::app {

RunEnding run_session(console::Console& console) {
    try {
        shell::start_up(console, menu_functions());
    } catch (const console::ProgramEnd&) {
    } catch (const console::RunError& error) {
        console.show_fatal_error_report(error.code);
    } catch (const console::BreakKey&) {
        console.show_break_report();
    } catch (const console::MachineReset&) {
        console.refresh();
        return RunEnding::restarted;
    }
    console.refresh();
    return RunEnding::ended;
}

}  // namespace tarno::app
