#include "app/slot_choice.h"

#include <algorithm>
#include <string>

#include "app/options.h"
#include "machine/host/host_text.h"

namespace tarno::app {

int chosen_slot(std::string_view argument, const shell::ProgramState& state) {
    const std::string quoted = "'" + std::string(argument) + "'";
    if (!argument.empty() && std::all_of(argument.begin(), argument.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
        const std::string_view digits =
            argument.substr(std::min(argument.find_first_not_of('0'), argument.size()));
        const int slot = digits.size() > 2 ? 0 : std::stoi("0" + std::string(digits));
        if (slot < 1 || slot > shell::slot_count)
            throw UsageError{"no slot " + quoted + ": slots are numbered 1 to 20"};
        return slot;
    }
    int found = 0;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        if (state.slot_names[static_cast<std::size_t>(slot)].empty() ||
            !machine::same_text_ignoring_case(argument,
                                              state.slot_names[static_cast<std::size_t>(slot)]))
            continue;
        if (found != 0)
            throw UsageError{"several slots are named " + quoted + " (" + std::to_string(found) +
                             ", " + std::to_string(slot) + "): give its number"};
        found = slot;
    }
    if (found == 0) throw UsageError{"no slot is named " + quoted + " (see tarno --list)"};
    return found;
}

}  // namespace tarno::app
