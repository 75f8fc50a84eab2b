#pragma once
// Every way a run of the program ends, each under one name. None derives from
// std::exception, so that no catch of a standard exception inside a function
// can swallow the end of the run. They unwind to app/, which shows what is
// left to show, restores the terminal and picks the exit status:
//
//   ending          thrown by                         caught in            status
//   ProgramEnd      end_program                       app/run_session.cpp  0
//   ProgramFailure  end_program_with_failure          app/run_session.cpp  1
//   RunError        a failed operation                app/run_session.cpp  1, the report
//   BreakKey        Ctrl+C, Ctrl+Break in line entry  app/run_session.cpp  1, the report
//   MachineReset    the restart code (from the        app/run_session.cpp  the restart
//                   machine's ResetEntryReached)
//
// Two endings of the host process come from the machine and pass through as
// they are (machine/devices/run_end.h): machine::HostSignal, a signal or a lost
// terminal (app/run.cpp, 128 + the signal), and machine::ScriptEnd, the end of
// a headless run's scripted keys (the tests).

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
    // Why, where the message does not say it (damage found on a drive).
    std::string reason = {};
};

// "Device I/O error: config.sys (C:\, image /x/dos.img); the drive's file
// system is damaged ...": the message, what it is about, and why.
std::string failure_line(const RunError& error);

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
