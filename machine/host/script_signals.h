#pragma once
// The host signals of a run without a screen (the options that switch
// configurations from scripts). SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run
// to end: the handlers only note the first one, so that a step that must not be
// cut can finish first. While a command's process group runs (start_host_program
// makes it, and gives it the terminal's foreground where tarno had it, so that
// what the terminal sends goes to the group), the first of SIGINT, SIGTERM and
// SIGHUP that reaches tarno is passed on to the group instead, and a second one
// ends the group with SIGKILL.

#include <sys/types.h>

namespace tarno::machine {

class ScriptSignals {
public:
    // Installs the handlers; one object at a time.
    ScriptSignals();
    // Puts the previous handlers back.
    ~ScriptSignals();
    ScriptSignals(const ScriptSignals&) = delete;
    ScriptSignals& operator=(const ScriptSignals&) = delete;

    // The first ending signal that came, or 0.
    int ending_signal() const;
    // Sleeps until an ending signal comes; returns at once if one came.
    void wait_for_ending_signal() const;

    // Waits until no process is left in the process group that `leader` leads
    // (those that left it, such as a daemon after setsid, are not waited for),
    // passing signals on to it meanwhile, and taking the terminal's foreground
    // back after; a stop of the group stops tarno too, and a continue of tarno
    // continues it. Returns the leader's status as a shell gives it: the exit
    // status, or 128 + n when signal n ended it; 128 + SIGKILL, after one line
    // on standard error, when a second signal ended the group.
    int wait_for_process_group(pid_t leader);
};

}  // namespace tarno::machine
