#include "app/switches.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/check_slot.h"
#include "app/image_refusal.h"
#include "app/machine_access.h"
#include "app/save_slot.h"
#include "app/slot_choice.h"
#include "app/slot_diff.h"
#include "app/slot_listing.h"
#include "app/standard_error.h"
#include "app/switch_failure.h"
#include "app/unattended_machine.h"
#include "console/console.h"
#include "console/run_end.h"
#include "machine/devices/run_end.h"
#include "machine/devices/unattended_keyboard.h"
#include "machine/dos/dos_error.h"
#include "machine/dos/fat/image_error.h"
#include "machine/host/host_program.h"
#include "machine/host/host_text.h"
#include "machine/host/script_signals.h"
#include "machine/machine.h"
#include "shell/activation.h"
#include "shell/menu_file.h"
#include "shell/slots.h"
#include "texts/fixed_blocks.h"

namespace tarno::app {

namespace {

constexpr int failed = 1;
constexpr int usage = 2;
constexpr int command_not_started = 127;

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

// Output that could not be written (a closed pipe, a full disk) fails a
// listing, whose output is its work.
int flushed(int status) {
    // stdio buffers its output, so a failed write may show only at the flush; ferror also finds
    // one that failed earlier. A status that already tells of something else is kept: 0 becomes 1,
    // but 130 stays 130.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        tell_on_standard_error("standard output could not be written");
        return status == 0 ? failed : status;
    }
    return status;
}

// A switch that was made is told by its status, whatever became of the
// lines that say so.
int flushed_after_switch(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        tell_on_standard_error("standard output could not be written");
    return status;
}

// Whether a file exists; RunError naming it when it does not.
void check_exists(console::Console& console, const std::string& name) {
    // Opening is the test: the error it raises is left to the caller. File number 1 is closed
    // again at once, so it is free for the next check.
    console.open_file(name, 1, console::FileMode::read);
    console.close_file({1});
}

// F10 without the screen: the copies under F10's hold on signals, then the
// three lines on standard output that say what was done. Returns the signal
// that came meanwhile, which ends the run in place of what follows, or 0.
int activate(UnattendedMachine& run, int slot) {
    check_exists(run.console, shell::autoexec_set_file(slot));
    check_exists(run.console, shell::config_set_file(slot));
    try {
        shell::activate_selection(run.console, run.state, slot);
    } catch (const console::MachineReset&) {
    }
    tell_drive_notices(run.machine.drives());
    const shell::ActivationLines lines =
        shell::activation_lines(run.state.slot_names[static_cast<std::size_t>(slot)]);
    for (const std::string& line : {lines.configuring.substr(1), lines.autoexec, lines.config})
        print(machine::host_text_from_cp437(line) + "\n");
    return run.signals.ending_signal();
}

// Both files are needed, because swap_kept_pair exchanges the two in turn.
bool pair_kept(machine::Drives& drives) {
    return !drives.matching_files(shell::kept_config_file).empty() &&
           !drives.matching_files(shell::kept_autoexec_file).empty();
}

// The start-up files that are not what the last switch put in force.
std::vector<std::string_view> changed_since_switch(machine::Drives& drives) {
    std::vector<std::string_view> changed;
    for (const std::string_view file : {shell::config_target, shell::autoexec_target}) {
        const auto recorded = drives.put_in_force(file);
        if (recorded && *recorded != drives.digest(file)) changed.push_back(file);
    }
    return changed;
}

std::string named(const std::vector<std::string_view>& files) {
    std::string names;
    for (const std::string_view file : files)
        names += (names.empty() ? "" : " and ") + std::string(file);
    return names;
}

// Swaps the pair in force with the kept one, as one switch.
void swap_kept_pair(UnattendedMachine& run) {
    const auto held = run.console.hold_interruptions();
    run.console.switch_files({{shell::config_target, shell::kept_config_file},
                              {shell::autoexec_target, shell::kept_autoexec_file},
                              {shell::kept_config_file, shell::config_target, true},
                              {shell::kept_autoexec_file, shell::autoexec_target, true}});
}

int undo(UnattendedMachine& run) {
    if (!pair_kept(run.machine.drives()))
        throw SwitchFailure{"nothing to undo: no config.prv and autoexec.prv in " +
                            run.machine.drives().current_directory()};
    const std::vector<std::string_view> changed = changed_since_switch(run.machine.drives());
    swap_kept_pair(run);
    tell_drive_notices(run.machine.drives());
    if (changed.size() == 2)
        tell_on_standard_error(named(changed) +
                               " changed since the last switch; they are kept now as config.prv "
                               "and autoexec.prv (tarno --undo again brings them back)");
    else if (!changed.empty())
        tell_on_standard_error(
            named(changed) + " changed since the last switch; it is kept now as " +
            (changed[0] == shell::config_target ? "config.prv" : "autoexec.prv") +
            " (tarno --undo again brings it back)");
    print(
        "Put back the c:\\config.sys and c:\\autoexec.bat of before the last switch "
        "(tarno --undo again takes them back)\n");
    if (const int signal = run.signals.ending_signal()) throw machine::HostSignal(signal);
    return 0;
}

// What runs after the switch: the command given after the SLOT, in the
// working directory it was typed in, or else the profile's, in its folder.
struct RestartCommand {
    const std::vector<std::string>& command;
    std::filesystem::path folder;
};
RestartCommand restart_command(const Options& options, const machine::Profile& profile) {
    if (!options.command.empty()) return {options.command, std::filesystem::current_path()};
    return {profile.restart_command, profile.folder};
}

int activate_and_restart(UnattendedMachine& run, const Options& options,
                         const machine::Profile& profile) {
    const int slot = chosen_slot(options.slot, run.state);
    if (options.check_first && check_slot(run, slot) != 0) return flushed(failed);
    if (const int signal = activate(run, slot)) return flushed_after_switch(128 + signal);
    const RestartCommand restart = restart_command(options, profile);
    if (options.no_restart || restart.command.empty()) return flushed_after_switch(0);
    std::fflush(stdout);
    machine::become_host_program(restart.command, restart.folder);
    return command_not_started;
}

// The command gets the drives to itself while it runs: the machine, and with
// it every image's lock and what is read of it, goes first (the machine's
// lock stays), and a fresh one puts the pair back once the command ends,
// unless the command changed a start-up file: then the changed pair stays in
// force, with the pair of before kept for an undo.
int run_once(std::unique_ptr<UnattendedMachine>& run, const Options& options,
             const machine::Profile& profile) {
    const int slot = chosen_slot(options.slot, run->state);
    const RestartCommand restart = restart_command(options, profile);
    if (restart.command.empty())
        throw UsageError{
            "--once needs a command: after the SLOT, or as [restart] command in the machine "
            "profile"};
    if (const int signal = activate(*run, slot)) {
        swap_kept_pair(*run);
        return flushed_after_switch(128 + signal);
    }
    std::fflush(stdout);
    machine::ScriptSignals& signals = run->signals;
    run.reset();
    const pid_t child = machine::start_host_program(restart.command, restart.folder);
    const int status = child < 0 ? command_not_started : signals.wait_for_process_group(child);
    run = std::make_unique<UnattendedMachine>(profile, signals);
    run->machine.drives().finish_half_done_switch();
    tell_half_done_switch(run->machine.drives());
    const std::vector<std::string_view> changed = changed_since_switch(run->machine.drives());
    if (!changed.empty()) {
        tell_on_standard_error(
            named(changed) + " changed while the command ran: the changed pair stays in force, " +
            "and the pair of before is kept (tarno --undo puts it back; tarno --save SLOT makes " +
            "the changed pair the slot's sets)");
        return flushed_after_switch(status);
    }
    swap_kept_pair(*run);
    return flushed_after_switch(status);
}

int act(std::unique_ptr<UnattendedMachine>& run, const Options& options,
        const machine::Profile& profile, bool held_elsewhere) {
    if (options.action == Action::undo) return flushed_after_switch(undo(*run));
    shell::read_menu_file(run->console, run->state);
    switch (options.action) {
        case Action::list:
            return flushed(list_slots(*run, options, held_elsewhere));
        case Action::current:
            return flushed(show_current(*run, options, held_elsewhere));
        case Action::save: {
            const int status = save_slot(*run, options);
            tell_drive_notices(run->machine.drives());
            return flushed(status);
        }
        case Action::check:
            return flushed(check_slot(*run, chosen_slot(options.slot, run->state)));
        case Action::diff:
            return flushed(diff_slots(*run, chosen_slot(options.slot, run->state),
                                      chosen_slot(options.other_slot, run->state)));
        case Action::activate:
            return activate_and_restart(*run, options, profile);
        case Action::once:
            return run_once(run, options, profile);
        default:
            return usage;
    }
}

}  // namespace

int run_switch(const Options& options, const machine::Profile& profile) {
    machine::use_host_locale();
    machine::ScriptSignals signals;
    std::unique_ptr<UnattendedMachine> run;
    std::optional<machine::MachineLock> lock;
    try {
        // Readers never wait: a run that holds the machine leaves them what
        // it has made so far, and a switch it has begun is its own to finish.
        if (options.action == Action::list || options.action == Action::current ||
            options.action == Action::diff)
            lock = lock_machine_if_free(profile);
        else
            lock.emplace(lock_machine(profile));
        run = std::make_unique<UnattendedMachine>(profile, signals);
        if (lock) run->machine.drives().finish_half_done_switch();
        tell_half_done_switch(run->machine.drives());
        return act(run, options, profile, !lock);
    } catch (const MachineInUse& in_use) {
        tell_on_standard_error(in_use.message);
        return failed;
    } catch (const machine::ProfileError& error) {
        tell_on_standard_error(error.what());
        return usage;
    } catch (const machine::ImageError& error) {
        std::fflush(stdout);
        return refuse_image(error);
    } catch (const UsageError& error) {
        tell_on_standard_error(error.message);
        std::fprintf(stderr, "%s\n", usage_line);
        return usage;
    } catch (const SwitchFailure& failure) {
        std::fflush(stdout);
        tell_on_standard_error(failure.message);
        return failed;
    } catch (const console::ProgramFailure& failure) {
        std::fflush(stdout);
        tell_on_standard_error(failure.message);
        return failed;
    } catch (const console::RunError& error) {
        std::fflush(stdout);
        tell_on_standard_error(console::failure_line(error));
        return failed;
    } catch (const machine::DosFailure& failure) {
        std::fflush(stdout);
        std::string line(console::message_of(console::error_code_of(failure.error)));
        if (const std::string_view reason = console::reason_of(failure.error); !reason.empty())
            line += "; " + std::string(reason);
        tell_on_standard_error(line);
        return failed;
    } catch (const machine::HostSignal& signal) {
        std::fflush(stdout);
        return 128 + signal.signal_number;
    }
}

}  // namespace tarno::app
