/*
 * Compares the ordinal word of each slot from 1 to 20, letter for letter, with a fixed list.
 */
#include "editing/ordinal_words.h"

#include <gtest/gtest.h>

namespace tarno {
namespace {

TEST(OrdinalWords, TheTwentyWordsAsTheDialogSpellsThem) {
    const char* words[] = {"first",     "second",      "third",      "fourth",     "fifth",
                           "sixth",     "seventh",     "eighth",     "nineth",     "tenth",
                           "eleventh",  "twelfth",     "thirteenth", "fourteenth", "fifteenth",
                           "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth"};
    // Slots count from 1 and the array from 0, so slot 20 reads words[19].
    for (int slot = 1; slot <= 20; ++slot)
        EXPECT_EQ(editing::ordinal_word(slot), words[slot - 1]) << slot;
}

}  // namespace
}  // namespace tarno
