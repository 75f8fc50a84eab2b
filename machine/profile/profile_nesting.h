#pragma once
// A bound on how deeply a profile's TOML nests, checked on the text before the
// parser sees it: the parser descends once per level, so a text of a million
// levels would exhaust the stack, where the profile itself needs only three
// (a table of drives, a drive's table, its keys).

#include <optional>
#include <string_view>

namespace tarno::machine {

// Table headers' names, dotted keys, arrays and inline tables together may
// nest this deep.
inline constexpr int deepest_profile_nesting = 8;

// Where, 1-based (the column in characters), a level deeper than
// deepest_profile_nesting begins.
struct NestingPlace {
    int line = 0;
    int column = 0;
};

// The place of the first level too deep, or nothing. A text that is not TOML
// is left for the parser to refuse.
std::optional<NestingPlace> too_deep_nesting(std::string_view text);

}  // namespace tarno::machine
