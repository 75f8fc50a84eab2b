#pragma once
// Ways the virtual PC ends a run. They unwind to app/, which restores the
// terminal and picks the exit code; not standard exceptions, so that nothing on
// the way catches them by accident.

namespace tarno::machine {

// The processor reached the reset entry FFFF:0000.
struct MachineReset {};

// A signal (SIGTERM, SIGHUP, SIGINT) asked the host program to end.
struct HostSignal {
    explicit HostSignal(int number) : signal_number(number) {}
    int signal_number;
};

// The scripted keyboard of a headless run has no more keys to give.
struct ScriptEnd {};

}  // namespace tarno::machine
