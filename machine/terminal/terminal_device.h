#pragma once
// The tty under the program: makes sure standard input and output are one,
// and keeps the settings it had at start.

#include <termios.h>

namespace tarno::machine {

class TerminalDevice {
public:
    // Throws std::runtime_error when standard input or output is not a terminal.
    TerminalDevice();

    // The settings of a full-screen program: raw, without echo, Enter as CR;
    // Ctrl+C, Ctrl+S and Ctrl+Z arrive as keys.
    void program_settings() const;
    // For the teardown: the settings of the start, but with the signal keys
    // (Ctrl+C, Ctrl+Backslash, Ctrl+Z) and echo off, so that keys typed meanwhile
    // neither end nor stop the process nor show.
    void quiet_settings() const;
    // Puts the settings of the start back (cooked mode, echo), without waiting
    // for the output to drain.
    void use_original_settings() const;
    // The same, and the input nobody read is discarded first.
    void restore_settings() const;
    const termios& original_settings() const { return original_; }

private:
    termios original_{};
};

}  // namespace tarno::machine
