/*
 * Turns a slot number into its ordinal word by table lookup.
 */
#include "editing/ordinal_words.h"

#include <array>

namespace tarno::editing {

namespace {

// The empty entry at index 0 lets slot numbers index the table directly.
constexpr std::array<std::string_view, 21> words = {
    "",           "first",     "second",    "third",       "fourth",     "fifth",      "sixth",
    "seventh",    "eighth",    "nineth",    "tenth",       "eleventh",   "twelfth",    "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth",
};

}  // namespace

std::string_view ordinal_word(int slot) {
    // A negative slot or 21 makes at() throw std::out_of_range.
    return words.at(static_cast<std::size_t>(slot));
}

}  // namespace tarno::editing
