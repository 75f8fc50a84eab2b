#pragma once
// One run of the program on a console, from start-up to its end.

#include "console/console.h"

namespace tarno::app {

enum class RunEnding {
    ended,     // end_program, the fatal error report, a break
    restarted  // the warm restart reached the machine's reset entry
};

// Runs the program with the function keys of menu_functions(). The ends of a
// run are caught here: a fatal error or a break is reported on the screen
// before it returns. Host signals and a headless keyboard's end pass through
// to the caller.
RunEnding run_session(console::Console& console);

}  // namespace tarno::app
