#pragma once
// One run of the program on a console, from start-up to its end.

#include <string>

#include "console/console.h"

namespace tarno::app {

enum class RunEnding {
    ended,     // end_program: F1, F3's "N"
    failed,    // the fatal error report, a break, end_program_with_failure
    restarted  // the warm restart reached the machine's reset entry
};

struct SessionEnd {
    RunEnding ending = RunEnding::ended;
    // For a failed run: the line for standard error, without "tarno: ", e.g.
    // "File not found: bootmenu.cfg (C:\TARNO, host folder /srv/c/TARNO)".
    std::string failure;
};

// Runs the program with the function keys of menu_functions(). The ends of a
// run are caught here: a fatal error or a break is reported on the screen
// before it returns. Host signals and a headless keyboard's end pass through
// to the caller.
SessionEnd run_session(console::Console& console);

}  // namespace tarno::app
