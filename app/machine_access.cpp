/*
 * Takes the machine's lock in two ways and passes on what the drives have to tell. When another
 * run holds the lock, lock_machine throws MachineInUse, while lock_machine_if_free gives nothing.
 * The two tell functions only read from the drives and write to standard error.
 */
#include "app/machine_access.h"

#include <string>
#include <variant>

#include "app/standard_error.h"

namespace tarno::app {

machine::MachineLock lock_machine(const machine::Profile& profile) {
    auto taken = machine::take_machine_lock(profile);
    // The lock sits inside the variant, so it has to be moved out; a plain return would ask for a
    // copy.
    if (auto* lock = std::get_if<machine::MachineLock>(&taken)) return std::move(*lock);
    const auto& in_use = std::get<machine::MachineInUse>(taken);
    std::string message = "the machine is in use by another tarno";
    // The holder may be unknown, and the message then ends without a pid.
    if (in_use.holder) message += " (pid " + std::to_string(*in_use.holder) + ")";
    throw MachineInUse{message};
}

std::optional<machine::MachineLock> lock_machine_if_free(const machine::Profile& profile) {
    auto taken = machine::take_machine_lock(profile);
    if (auto* lock = std::get_if<machine::MachineLock>(&taken)) return std::move(*lock);
    return std::nullopt;
}

void tell_drive_notices(const machine::Drives& drives) {
    for (const std::string& notice : drives.notices()) tell_on_standard_error(notice);
}

void tell_half_done_switch(const machine::Drives& drives) {
    switch (drives.half_done_switch()) {
        // Nothing was left half-done, so nothing is printed.
        case machine::SwitchOutcome::none:
            return;
        case machine::SwitchOutcome::finished:
            tell_on_standard_error(
                "a switch that a stopped run left half-done was finished: the new pair is in "
                "force");
            return;
        case machine::SwitchOutcome::taken_back:
            tell_on_standard_error(
                "a switch that a stopped run left half-done was taken back: the pair of before "
                "is in force");
            return;
        case machine::SwitchOutcome::left_as_is:
            tell_on_standard_error(
                "a switch that a stopped run left half-done could not be finished; the next run "
                "tries again");
            return;
    }
}

}  // namespace tarno::app
