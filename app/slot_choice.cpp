/*
 * Turns the slot argument into a slot number, or throws a UsageError whose text helps to correct
 * it. Digits are settled first, by range alone; other text is compared with the slot names, and
 * only when none matches are similar names looked up by edit distance. A similar name goes into
 * the message but never selects a slot. The program state is only read.
 */
#include "app/slot_choice.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/slot_name.h"
#include "machine/host/host_text.h"

namespace tarno::app {

namespace {

// The fewest characters inserted, deleted, replaced or swapped with their
// neighbour that make one text the other (optimal string alignment).
std::size_t edit_distance(const std::u32string& a, const std::u32string& b) {
    // d[i][j] is the distance between the first i characters of one text and the first j of the
    // other; the first row and column are pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two crossed neighbours cost one step from the state before both: "Gmaes" is 1 away
            // from "Games", where two replacements would make it 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// "3 (Games)", or "3 (Games) or 7 (Gamma)": the named slots nearest to a name
// typed, when they are near enough to be a slip (at most a third of the
// letters, and at least one); empty when none is.
std::string nearest_names(std::string_view typed, const shell::ProgramState& state) {
    const std::optional<std::string> bytes = machine::cp437_from_host(typed);
    if (!bytes || bytes->empty()) return {};
    const std::u32string folded = machine::folded_cp437(*bytes);
    // Five letters allow one slip and nine allow three; a name of one or two letters still gets
    // one.
    const std::size_t limit = std::max<std::size_t>(1, folded.size() / 3);
    // Starting at the limit lets one comparison do both jobs: names too far off are dropped, a
    // closer one clears the list, and ties are added in slot order.
    std::size_t best = limit;
    std::vector<int> nearest;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        const std::string_view name =
            without_blanks(state.slot_names[static_cast<std::size_t>(slot)]);
        if (name.empty()) continue;
        const std::size_t distance = edit_distance(folded, machine::folded_cp437(name));
        if (distance > best) continue;
        if (distance < best) nearest.clear();
        best = distance;
        nearest.push_back(slot);
    }
    std::string names;
    for (const int slot : nearest) {
        if (!names.empty()) names += " or ";
        names += std::to_string(slot) + " (" +
                 machine::host_text_from_cp437(
                     without_blanks(state.slot_names[static_cast<std::size_t>(slot)])) +
                 ")";
    }
    return names;
}

}  // namespace

int chosen_slot(std::string_view argument, const shell::ProgramState& state) {
    const std::string quoted = "'" + std::string(argument) + "'";
    // An empty argument would pass all_of, hence the first test. A slot whose name is all digits
    // can't be chosen by that name, since this branch returns or throws.
    if (!argument.empty() && std::all_of(argument.begin(), argument.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
        const std::string_view digits =
            argument.substr(std::min(argument.find_first_not_of('0'), argument.size()));
        // Leading zeros are gone, so "007" is 7 and "000" becomes "0". More than two digits count
        // as 0, which the range check refuses, so stoi can't overflow on a long number.
        const int slot = digits.size() > 2 ? 0 : std::stoi("0" + std::string(digits));
        if (slot < 1 || slot > shell::slot_count)
            throw UsageError{"no slot " + quoted + ": slots are numbered 1 to 20"};
        return slot;
    }
    const std::string_view typed = without_blanks(argument);
    int found = 0;
    for (int slot = 1; slot <= shell::slot_count; ++slot) {
        const std::string_view name =
            without_blanks(state.slot_names[static_cast<std::size_t>(slot)]);
        if (name.empty() || !machine::same_text_ignoring_case(typed, name)) continue;
        // The search goes on after a match just to find a second one; taking the first would pick
        // a slot the user may not have meant.
        if (found != 0)
            throw UsageError{"several slots are named " + quoted + " (" + std::to_string(found) +
                             ", " + std::to_string(slot) + "): give its number"};
        found = slot;
    }
    if (found != 0) return found;
    const std::string nearest = nearest_names(typed, state);
    if (!nearest.empty())
        throw UsageError{"no slot is named " + quoted + "; did you mean " + nearest + "?"};
    throw UsageError{"no slot is named " + quoted + " (see tarno --list)"};
}

}  // namespace tarno::app
