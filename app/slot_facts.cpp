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

SlotFacts slot_facts(machine::Drives& drives, int slot, std::string name) {
    const std::string config = shell::config_set_file(slot);
    const std::string autoexec = shell::autoexec_set_file(slot);
    SlotFacts facts{slot, std::move(name), false, false, false};
    facts.sets = !drives.matching_files(config).empty() && !drives.matching_files(autoexec).empty();
    if (!facts.sets) return facts;
    facts.current = same_bytes(drives, config, shell::config_target) &&
                    same_bytes(drives, autoexec, shell::autoexec_target);
    facts.kept = same_bytes(drives, config, shell::kept_config_file) &&
                 same_bytes(drives, autoexec, shell::kept_autoexec_file);
    return facts;
}

}  // namespace tarno::app
