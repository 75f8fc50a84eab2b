/*
 * Checks how read_menu_file turns the text of bootmenu.cfg into the slot names of a ProgramState.
 * The helpers make the text, the fixture writes it to a headless C: drive and reads it, and the
 * tests compare the names that come out. The file counts as a list of up to twenty items, parted
 * by line ends or commas, and a slot for which no item is left keeps the name it had.
 */
#include "shell/menu_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/item_reader.h"
#include "console/run_end.h"
#include "support/headless_run.h"

namespace tarno::shell {
namespace {

// Without final_line_end only the last name loses its CR LF; the line ends between names stay.
std::string lines(const std::vector<std::string>& names, bool final_line_end = true) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += names[i];
        if (i + 1 < names.size() || final_line_end) text += "\r\n";
    }
    return text;
}

// The twenty letters A to T, one per slot.
std::vector<std::string> letters(int count = 20) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
    return names;
}

class MenuFileTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    ProgramState state;

    // Replaces the file but not the state, so a second call in one test shows what a new read
    // leaves of the old names.
    void read(const std::string& contents) {
        run.c_drive.write("bootmenu.cfg", contents);
        read_menu_file(*run.console, state);
    }
    std::vector<std::string> names() const {
        // Slots count from 1, so element 0 is left out and slot n becomes element n - 1 here.
        return {state.slot_names.begin() + 1, state.slot_names.end()};
    }
};

TEST_F(MenuFileTest, TwentyLinesNameTheTwentySlots) {
    for (bool final_line_end : {true, false}) {
        // Without a fresh state the second round could pass on names left by the first.
        state = ProgramState{};
        read(lines(letters(), final_line_end));
        EXPECT_EQ(names(), letters()) << "final line end: " << final_line_end;
        EXPECT_EQ(state.entry_count, 20);
    }
}

TEST_F(MenuFileTest, NamesLoseTheirSurroundingBlanksAndEmptyLinesAreEmptyNames) {
    std::vector<std::string> file = letters();
    file[1] = "  Games";
    file[2] = "";
    read(lines(file));
    std::vector<std::string> expected = letters();
    expected[1] = "Games";
    expected[2] = "";
    EXPECT_EQ(names(), expected);
}

TEST_F(MenuFileTest, ACommaShiftsTheLaterNames) {
    std::vector<std::string> file = letters();
    file[4] = "Work, network";
    read(lines(file));
    EXPECT_EQ(state.slot_names[5], "Work");
    EXPECT_EQ(state.slot_names[6], "network");
    EXPECT_EQ(state.slot_names[7], "F");
    EXPECT_EQ(state.slot_names[20], "S");  // T is the 21st item
}

TEST_F(MenuFileTest, MoreThanTwentyItemsAreDropped) {
    // The file has the lines A to Z; U to Z find no slot.
    read(lines(letters(26)));
    EXPECT_EQ(names(), letters());
    EXPECT_EQ(state.entry_count, 20);
}

// Reading stops after the twentieth item: what follows is never read, so even
// an item too long for any text does not stop the build.
TEST_F(MenuFileTest, NothingPastTheTwentiethItemIsRead) {
    // The text before ends with CR LF, so the long run starts a 21st item and does not lengthen T.
    read(lines(letters()) + std::string(console::ItemReader::longest_item + 1, 'x'));
    EXPECT_EQ(names(), letters());
    EXPECT_EQ(state.entry_count, 20);
}

TEST_F(MenuFileTest, AShorterFileKeepsTheOlderNames) {
    read(lines(letters()));
    // Two items rename slots 1 and 2; C to T stay from the first read.
    read(lines({"One", "Two"}));
    std::vector<std::string> expected = letters();
    expected[0] = "One";
    expected[1] = "Two";
    EXPECT_EQ(names(), expected);
}

TEST_F(MenuFileTest, AnEmptyFileNamesNothing) {
    read("");
    EXPECT_EQ(names(), std::vector<std::string>(20));
    // The count is twenty even when the file gives no item at all.
    EXPECT_EQ(state.entry_count, 20);
}

TEST_F(MenuFileTest, TheFileIsClosedAfterReading) {
    read(lines(letters()));
    read(lines(letters()));  // file number 1 is free again
    EXPECT_EQ(names(), letters());
}

TEST_F(MenuFileTest, AMissingFileIsFileNotFound) {
    try {
        // Called directly, as read() would create the file first.
        read_menu_file(*run.console, state);
        FAIL() << "read a missing menu file";
    } catch (const console::RunError& error) {
        EXPECT_EQ(error.code, console::ErrorCode::file_not_found);
    }
}

}  // namespace
}  // namespace tarno::shell
