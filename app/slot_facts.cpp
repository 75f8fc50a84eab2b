/*
 * Works out whether a slot has both its set files and whether they match the pair in force or the
 * kept pair. slot_facts asks for each file of a pair separately, and a pair counts only if both
 * match. The answer comes from comparing contents, or from a recorded digest while another run
 * holds the machine.
 */
#include "app/slot_facts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "shell/slots.h"

namespace tarno::app {

bool same_bytes(machine::Drives& drives, std::string_view first, std::string_view second) {
    std::unique_ptr<machine::DosFile> a, b;
    try {
        a = drives.open(first, machine::FileAccess::read);
        b = drives.open(second, machine::FileAccess::read);
    } catch (const machine::DosFailure& failure) {
        if (failure.error == machine::DosError::file_not_found) return false;
        throw;
    }
    // With equal sizes established, the loop only has to follow the first file to its end.
    if (a->size() != b->size()) return false;
    std::vector<std::uint8_t> a_bytes(1 << 16), b_bytes(1 << 16);
    for (;;) {
        const std::size_t got = a->read(a_bytes);
        if (got == 0) return true;
        std::size_t other = 0;
        // A read may return fewer bytes than asked for, so the second file is read until it has
        // matched the first one's block; otherwise stale buffer bytes would be compared.
        while (other < got) {
            const std::size_t more = b->read(std::span(b_bytes).subspan(other, got - other));
            if (more == 0) return false;
            other += more;
        }
        if (!std::equal(a_bytes.begin(), a_bytes.begin() + static_cast<long>(got), b_bytes.begin()))
            return false;
    }
}

namespace {

// Whether a set file is what a start-up file holds; while another run holds
// the machine, what the switch it may be making will leave there.
bool holds(machine::Drives& drives, const std::string& set_file, std::string_view target,
           bool held_elsewhere) {
    if (held_elsewhere) {
        // Once there is a record for the target, it alone decides: a record without a digest gives
        // false. With no record, the bytes now at the target are compared.
        if (const auto recorded = drives.to_be_put_in_force(target))
            return *recorded && drives.digest(set_file) == *recorded;
    }
    return same_bytes(drives, set_file, target);
}

}  // namespace

SlotFacts slot_facts(machine::Drives& drives, int slot, std::string name, bool held_elsewhere) {
    const std::string config = shell::config_set_file(slot);
    const std::string autoexec = shell::autoexec_set_file(slot);
    SlotFacts facts{slot, std::move(name), false, false, false};
    facts.sets = !drives.matching_files(config).empty() && !drives.matching_files(autoexec).empty();
    // Without both set files, `current` and `kept` stay false and no contents are read.
    if (!facts.sets) return facts;
    facts.current = holds(drives, config, shell::config_target, held_elsewhere) &&
                    holds(drives, autoexec, shell::autoexec_target, held_elsewhere);
    facts.kept = same_bytes(drives, config, shell::kept_config_file) &&
                 same_bytes(drives, autoexec, shell::kept_autoexec_file);
    return facts;
}

}  // namespace tarno::app
