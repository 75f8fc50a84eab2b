#pragma once
// The ways the virtual PC ends a run, under names of the machine's own. Not
// standard exceptions, so that nothing on the way catches them by accident.
// The console turns ResetEntryReached into its MachineReset where it calls the
// machine code; HostSignal and ScriptEnd end the host process's run rather
// than the program's, and pass through the console to app/ (or to a test).

namespace tarno::machine {

// The processor reached the reset entry FFFF:0000.
struct ResetEntryReached {};

// A signal (SIGTERM, SIGHUP, SIGINT) asked the host program to end, or the
// terminal is gone (SIGHUP).
struct HostSignal {
    explicit HostSignal(int number) : signal_number(number) {}
    int signal_number;
};

// The scripted keyboard of a headless run has no more keys to give.
struct ScriptEnd {};

}  // namespace tarno::machine
