#pragma once
// Every way a run can end that the program layers meet: the fatal error
// report, the normal end, an end as a failure, the break and the machine's
// reset. They unwind to app/, which shows what is left to show, restores the
// terminal and picks the exit status. None derives from std::exception, so
// that no catch of a standard exception inside a function can swallow the end
// of the run.

#include <string>

#include "console/errors.h"

namespace tarno::console {

// An operation failed: the fatal error report with this error's message.
struct RunError {
    ErrorCode code;
    // For a file error, the DOS name and where it lies on the host, e.g.
    // "bootmenu.cfg (C:\TARNO, host folder /srv/c/TARNO)"; told on standard
    // error after the run, never on the screen.
    std::string about = {};
};

// end_program: files are closed, the screen is left as it is.
struct ProgramEnd {};

// end_program_with_failure: as end_program, but the run failed; the message
// is told on standard error once the terminal is restored, and the exit
// status is 1.
struct ProgramFailure {
    std::string message;
};

// Ctrl+C or Ctrl+Break during a line entry: the "*Break*" report.
struct BreakKey {};

// The restart code reached the processor's reset entry: the warm restart.
struct MachineReset {};

}  // namespace tarno::console
