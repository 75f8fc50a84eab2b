#include "app/run.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/image_refusal.h"
#include "app/machine_access.h"
#include "app/run_session.h"
#include "app/standard_error.h"
#include "console/console.h"
#include "machine/devices/run_end.h"
#include "machine/dos/fat/image_error.h"
#include "machine/host/host_program.h"
#include "machine/machine.h"
#include "machine/terminal/terminal.h"
#include "texts/fixed_blocks.h"

namespace tarno::app {

namespace {

// As shells answer for a command that cannot be started.
constexpr int command_not_started = 127;

}  // namespace

int run_on_terminal(const machine::Profile& profile, const machine::TerminalChoices& choices) {
    // The machine's lock, and the drives, first: a machine another run holds,
    // or an image that is locked or cannot serve, is refused before the
    // terminal is taken, and left as it was. The lock is held until the run
    // ends; the restart command starts without it.
    std::optional<machine::MachineLock> lock;
    std::optional<machine::Drives> drives;
    try {
        lock.emplace(lock_machine(profile));
        drives.emplace(profile.drives, profile.dos.current_directory);
        // A switch a killed run left half-done is finished before anything is read.
        drives->finish_half_done_switch();
        drives->remove_left_over_copies();
        tell_half_done_switch(*drives);
    } catch (const MachineInUse& in_use) {
        tell_on_standard_error(in_use.message);
        return 1;
    } catch (const machine::ImageError& error) {
        return refuse_image(error);
    } catch (const machine::ProfileError& error) {
        tell_on_standard_error(error.what());
        return 2;
    }
    std::optional<machine::Terminal> terminal_holder;
    try {
        terminal_holder.emplace(choices);
    } catch (const std::runtime_error& error) {
        tell_on_standard_error(error.what());
        return 2;
    }
    machine::Terminal& terminal = *terminal_holder;
    SessionEnd end;
    try {
        // The machine, and with it every image's lock, is gone before the
        // restart command runs, so that the emulator it starts can take them.
        machine::Machine machine(profile, std::move(*drives), terminal, terminal);
        drives.reset();
        console::Console console(machine, texts::fixed_blocks());
        end = run_session(console);
    } catch (const machine::HostSignal& signal) {  // the endings: console/run_end.h
        terminal.restore();
        return 128 + signal.signal_number;
    } catch (const std::exception& error) {
        terminal.restore();
        tell_on_standard_error(std::string("internal error: ") + error.what());
        return 70;
    } catch (...) {
        terminal.restore();
        tell_on_standard_error("internal error");
        return 70;
    }
    terminal.restore();
    // A signal that came while the activation held it ends the run in place of
    // the restart, now that both copies are done.
    if (const int held_signal = terminal.ending_signal()) return 128 + held_signal;
    switch (end.ending) {
        case RunEnding::ended:
            return 0;
        case RunEnding::failed:
            tell_on_standard_error(end.failure);
            return 1;
        case RunEnding::restarted:
            if (profile.restart_command.empty()) return 0;
            terminal_holder.reset();  // nothing of the terminal is left behind for the command
            machine::become_host_program(profile.restart_command, profile.folder);
            return command_not_started;
    }
    return 0;
}

}  // namespace tarno::app
