#pragma once
// The host signals of a run without a screen (the options that switch
// configurations from scripts). SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run
// to end: the handlers only note the first one, so that a step that must not be
// cut can finish first. While a child runs, those sent to tarno by a process
// (kill) are passed on to the child instead; those the terminal sends reach the
// child anyway, as the whole foreground job gets them.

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

    // Waits for the child to end, passing signals on to it meanwhile; returns
    // its status as a shell gives it: the exit status, or 128 + n when signal
    // n ended it.
    int wait_for_child(pid_t child);
};

}  // namespace tarno::machine
