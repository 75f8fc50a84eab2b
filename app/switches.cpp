#include "app/switches.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/image_refusal.h"
#include "app/machine_access.h"
#include "app/slot_choice.h"
#include "app/standard_error.h"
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

// A failure of the switch, told in one line on standard error.
struct SwitchFailure {
    std::string message;
};

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

// Output that could not be written (a closed pipe, a full disk) fails a
// listing, whose output is its work.
int flushed(int status) {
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

// "7<TAB>Games".
void print_slot(const UnattendedMachine& run, int slot) {
    print(std::to_string(slot) + "\t" +
          machine::host_text_from_cp437(run.state.slot_names[static_cast<std::size_t>(slot)]) +
          "\n");
}

// Whether two files of the machine hold the same bytes; a missing one matches
// nothing.
bool same_bytes(machine::Drives& drives, std::string_view first, std::string_view second) {
    std::unique_ptr<machine::DosFile> a, b;
    try {
        a = drives.open(first, machine::FileAccess::read);
        b = drives.open(second, machine::FileAccess::read);
    } catch (const machine::DosFailure& failure) {
        if (failure.error == machine::DosError::file_not_found) return false;
        throw;
    }
    if (a->size() != b->size()) return false;
    std::vector<std::uint8_t> a_bytes(1 << 16), b_bytes(1 << 16);
    for (;;) {
        const std::size_t got = a->read(a_bytes);
        if (got == 0) return true;
        std::size_t other = 0;
        while (other < got) {
            const std::size_t more = b->read(std::span(b_bytes).subspan(other, got - other));
            if (more == 0) return false;
            other += more;
        }
        if (!std::equal(a_bytes.begin(), a_bytes.begin() + static_cast<long>(got), b_bytes.begin()))
            return false;
    }
}

// Whether a set file is what a start-up file holds; while another run holds
// the machine, what the switch it may be making will leave there.
bool holds(machine::Drives& drives, const std::string& set_file, std::string_view target,
           bool held_elsewhere) {
    if (held_elsewhere) {
        if (const auto recorded = drives.to_be_put_in_force(target))
            return *recorded && drives.digest(set_file) == *recorded;
    }
    return same_bytes(drives, set_file, target);
}

bool in_force(machine::Drives& drives, int slot, bool held_elsewhere) {
    return holds(drives, shell::config_set_file(slot), shell::config_target, held_elsewhere) &&
           holds(drives, shell::autoexec_set_file(slot), shell::autoexec_target, held_elsewhere);
}

int list_slots(UnattendedMachine& run) {
    for (int slot = 1; slot <= shell::slot_count; ++slot)
        if (!run.state.slot_names[static_cast<std::size_t>(slot)].empty()) print_slot(run, slot);
    return 0;
}

int show_current(UnattendedMachine& run, bool held_elsewhere) {
    bool found = false;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        run.console.checkpoint();  // a long comparison still ends for a signal
        if (!in_force(run.machine.drives(), slot, held_elsewhere)) continue;
        print_slot(run, slot);
        found = true;
    }
    if (!found)
        throw SwitchFailure{
            "no slot's set files are the ones in force (c:\\config.sys and "
            "c:\\autoexec.bat)"};
    return 0;
}

// Whether a file exists; RunError naming it when it does not.
void check_exists(console::Console& console, const std::string& name) {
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
    const shell::ActivationLines lines =
        shell::activation_lines(run.state.slot_names[static_cast<std::size_t>(slot)]);
    for (const std::string& line : {lines.configuring.substr(1), lines.autoexec, lines.config})
        print(machine::host_text_from_cp437(line) + "\n");
    return run.signals.ending_signal();
}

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

int activate_and_restart(UnattendedMachine& run, const Options& options,
                         const machine::Profile& profile) {
    if (const int signal = activate(run, chosen_slot(options.slot, run.state)))
        return flushed_after_switch(128 + signal);
    if (options.no_restart || profile.restart_command.empty()) return flushed_after_switch(0);
    std::fflush(stdout);
    machine::become_host_program(profile.restart_command, profile.folder);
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
    if (profile.restart_command.empty())
        throw UsageError{"--once needs a [restart] command in the machine profile"};
    if (const int signal = activate(*run, slot)) {
        swap_kept_pair(*run);
        return flushed_after_switch(128 + signal);
    }
    std::fflush(stdout);
    machine::ScriptSignals& signals = run->signals;
    run.reset();
    const pid_t child = machine::start_host_program(profile.restart_command, profile.folder);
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
            return flushed(list_slots(*run));
        case Action::current:
            return flushed(show_current(*run, held_elsewhere));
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
        if (options.action == Action::list || options.action == Action::current)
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
        tell_on_standard_error(console::message_of(console::error_code_of(failure.error)));
        return failed;
    } catch (const machine::HostSignal& signal) {
        std::fflush(stdout);
        return 128 + signal.signal_number;
    }
}

}  // namespace tarno::app
