#pragma once
// Ways the virtual PC ends a run. They unwind to main(), which restores the
// terminal and picks the exit code.

#include <exception>

namespace tarno::machine {

// The processor reached the reset entry FFFF:0000.
struct MachineReset : std::exception {
    const char* what() const noexcept override { return "machine reset"; }
};

// A signal (SIGTERM, SIGHUP, SIGINT) asked the host program to end.
struct HostSignal : std::exception {
    explicit HostSignal(int number) : signal_number(number) {}
    int signal_number;
    const char* what() const noexcept override { return "host signal"; }
};

// The scripted keyboard of a headless run has no more keys to give.
struct ScriptEnd : std::exception {
    const char* what() const noexcept override { return "keyboard script ended"; }
};

}  // namespace tarno::machine
