// Which slot the SLOT of --activate and --once names.

#include "app/slot_choice.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "app/options.h"
#include "machine/host/host_text.h"

namespace tarno::app {
namespace {

TEST(SlotChoice, NumbersAndNamesWithoutRegardToCase) {
    // setlocale returns null where the host lacks C.UTF-8; the test then stops instead of running
    // the accented cases in another locale.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    shell::ProgramState state;
    state.slot_names[2] = "Games";
    // The stored name is a code page 437 byte while the argument is UTF-8, so a match needs
    // conversion as well as case folding.
    state.slot_names[5] = "Caf\x82";  // code page 437 e acute
    state.slot_names[9] = "7";
    state.slot_names[20] = "Last one";
    const struct {
        const char* argument;
        int slot;
    } cases[] = {
        {"1", 1},     {"20", 20},   {"07", 7},  // digits are a number, not slot 9's name
        {"games", 2}, {"GAMES", 2}, {"Café", 5}, {"CAFÉ", 5}, {"last one", 20},
    };
    for (const auto& c : cases) EXPECT_EQ(chosen_slot(c.argument, state), c.slot) << c.argument;
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, "C");
}

TEST(SlotChoice, RefusedSlots) {
    shell::ProgramState state;
    state.slot_names[3] = "Work";
    state.slot_names[8] = "work";
    state.slot_names[4] = "Games";
    const struct {
        const char* argument;
        const char* message;
    } cases[] = {
        {"0", "no slot '0': slots are numbered 1 to 20"},
        {"21", "no slot '21': slots are numbered 1 to 20"},
        {"000000000000000000007000",
         "no slot '000000000000000000007000': slots are numbered 1 to 20"},
        {"", "no slot is named '' (see tarno --list)"},
        {"Game", "no slot is named 'Game'; did you mean 4 (Games)?"},
        {"Wrok", "no slot is named 'Wrok'; did you mean 3 (Work) or 8 (work)?"},
        {"Nonesuch", "no slot is named 'Nonesuch' (see tarno --list)"},
        {"Gxmxs", "no slot is named 'Gxmxs' (see tarno --list)"},  // two slips in five: too far
        {"WORK", "several slots are named 'WORK' (3, 8): give its number"},
        {" work ", "several slots are named ' work ' (3, 8): give its number"},
    };
    for (const auto& c : cases) {
        try {
            chosen_slot(c.argument, state);
            ADD_FAILURE() << "accepted " << c.argument;
        } catch (const UsageError& error) {
            EXPECT_EQ(error.message, c.message);
        }
    }
}

// F8 keeps a blank typed after a name, and the menu file may hold blanks
// before one: neither is part of the name a user types.
TEST(SlotChoice, BlanksAtEitherEndAreNoPartOfAName) {
    shell::ProgramState state;
    state.slot_names[2] = "Games ";
    state.slot_names[3] = "  Work";
    state.slot_names[4] = "   ";  // blanks alone name nothing
    const struct {
        const char* argument;
        int slot;
    } cases[] = {{"games", 2}, {"Games ", 2}, {" GAMES  ", 2}, {"work", 3}, {"  Work ", 3}};
    for (const auto& c : cases) EXPECT_EQ(chosen_slot(c.argument, state), c.slot) << c.argument;
    try {
        chosen_slot(" ", state);
        ADD_FAILURE() << "blanks named a slot";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.message, "no slot is named ' ' (see tarno --list)");
    }
    try {
        chosen_slot("Gams", state);
        ADD_FAILURE() << "Gams named a slot";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.message, "no slot is named 'Gams'; did you mean 2 (Games)?");
    }
}

}  // namespace
}  // namespace tarno::app
