#pragma once
// The host signals of a terminal run: SIGTERM, SIGHUP and SIGINT ask the program
// to end, SIGWINCH tells that the terminal changed its size. The handlers only
// note the signal and write to a pipe, so that a wait for keys wakes up.

#include <termios.h>

#include "machine/file_descriptor.h"

namespace tarno::machine {

class TerminalSignals {
public:
    // Installs the handlers. A second ending signal that comes before the first
    // was acted on puts these terminal settings back and ends the process at
    // once, so a program that stopped reading keys can still be ended.
    explicit TerminalSignals(const termios& original_settings);
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Readable when a signal came.
    int wake_descriptor() const { return read_end_.get(); }

    // Empties the pipe; tells whether a resize came since the last call.
    bool take_resize();
    // The first ending signal that came (it stays), or 0.
    int ending_signal() const;

    // Puts the previous handlers back. Safe to repeat.
    void release();

private:
    FileDescriptor read_end_;
    FileDescriptor write_end_;  // the handler writes to it
    bool released_ = false;
};

}  // namespace tarno::machine
