// The main menu built headless from a 20-line menu file: header, prompt,
// entries and legend cell by cell.

#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/function_table.h"
#include "machine/run_end.h"
#include "support/headless_run.h"
#include "support/run_error.h"

namespace tarno {
namespace {

using machine::background_of;
using machine::make_attribute;

std::string menu_file_of(const std::string names[20]) {
    std::string file;
    for (int i = 0; i < 20; ++i) file += names[i] + "\r\n";
    return file;
}

class MainMenuTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;
    shell::ProgramState state;

    void build(const std::string& menu_file) {
        run.c_drive.write("bootmenu.cfg", menu_file);
        EXPECT_THROW(shell::build_main_menu(*run.console, state, app::menu_functions()),
                     machine::ScriptEnd);
    }
    std::uint8_t attribute(int row, int column) const { return run.cell(row, column).attribute; }
    void expect_run(int row, int first, int last, std::uint8_t attr) const {
        for (int c = first; c <= last; ++c) {
            EXPECT_EQ(attribute(row, c), attr) << "row " << row << " column " << c;
        }
    }
};

const std::string names[20] = {
    "Alpha",   "B",    "",           "Four",   "Five5", "Six666", "Seventh city",
    "Eight",   "Nine", "Tenth slot", "Eleven", "",      "",       "abcdefghijklmnopqrstuvwxyz1",
    "Fifteen", "",     "",           "",       "",      "Twenty"};

TEST_F(MainMenuTest, EntriesSitInTheirColumnsWithTheNameCentredInTheField) {
    build(menu_file_of(names));
    const std::uint8_t normal = make_attribute(11, 1, false);
    const std::uint8_t selected = make_attribute(15, 1, true);
    // Slot 1, five letters, selected: "  1) " then 11 blanks, name in 21..25.
    EXPECT_EQ(run.text(10, 5, 21), "  1)            Alpha");
    expect_run(10, 5, 25, selected);
    // Slot 10 in row 19: column 5 blank, digits in 6..7.
    EXPECT_EQ(run.text(19, 5, 5), " 10) ");
    expect_run(19, 5, 9, normal);
    // Slot 11 in row 10 from column 45, digits in 46..47.
    EXPECT_EQ(run.text(10, 45, 5), " 11) ");
    expect_run(10, 45, 49, normal);
    // Slot 20 in row 19 from column 45.
    EXPECT_EQ(run.text(19, 45, 5), " 20) ");
    EXPECT_EQ(run.text(19, 50, 27), std::string(10, ' ') + "Twenty" + std::string(11, ' '));
    // An empty name: the number, ") " and 14 blanks.
    EXPECT_EQ(run.text(12, 5, 19), "  3)               ");
    expect_run(12, 5, 23, normal);
    // A 27-character name fills the field exactly.
    EXPECT_EQ(run.text(13, 50, 27), "abcdefghijklmnopqrstuvwxyz1");
    expect_run(13, 45, 76, normal);
    EXPECT_EQ(state.current_selection, 1);
    EXPECT_EQ(state.previous_selection, 1);
    EXPECT_EQ(state.entry_count, 20);
}

TEST_F(MainMenuTest, HeaderFramePromptAndBlankRows) {
    build(menu_file_of(names));
    const std::uint8_t frame = make_attribute(11, 1, false);
    EXPECT_EQ(run.text(1, 1, 1), "\xC9");
    EXPECT_EQ(run.text(1, 2, 78), std::string(78, '\xCD'));
    EXPECT_EQ(run.text(1, 80, 1), "\xBB");
    EXPECT_EQ(run.text(6, 1, 1), "\xC8");
    EXPECT_EQ(run.text(6, 80, 1), "\xBC");
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(run.text(row, 1, 1), "\xBA");
        EXPECT_EQ(run.text(row, 80, 1), "\xBA");
        EXPECT_EQ(attribute(row, 1), frame);
        EXPECT_EQ(attribute(row, 2), frame);  // the blanks of the frame
    }
    expect_run(1, 1, 80, frame);
    // Header lines centred in yellow.
    for (int row = 2; row <= 5; ++row) {
        int first = 2;
        while (first < 80 && run.cell(row, first).character == ' ') ++first;
        int last = 79;
        while (last > first && run.cell(row, last).character == ' ') --last;
        const int length = last - first + 1;
        EXPECT_EQ(first, static_cast<int>(std::nearbyint(40.0 - length / 2.0))) << row;
        EXPECT_EQ(attribute(row, first), make_attribute(14, 1, false));
    }
    EXPECT_EQ(run.text(8, 20, 39), " m a k e  y o u r  s e l e c t i o n : ");
    expect_run(8, 20, 58, make_attribute(7, 1, false));
    for (int row : {7, 9}) {
        for (int c = 1; c <= 80; ++c) EXPECT_EQ(run.cell(row, c).character, ' ');
        EXPECT_EQ(background_of(attribute(row, 40)), 1);
    }
}

TEST_F(MainMenuTest, KeyLegendRowsAndColours) {
    build(menu_file_of(names));
    const std::uint8_t frame = make_attribute(7, 1, false);
    const std::uint8_t key = make_attribute(12, 1, false);
    const std::uint8_t word = make_attribute(14, 1, false);

    EXPECT_EQ(run.text(20, 35, 12), "num pad only");
    expect_run(20, 35, 46, word);

    const std::string six(6, '\xCD');
    const std::string top_left =
        "\xC9" + six + "\xCB" + six + "\xCB" + six + "\xCB" + six + "\xCB" + six + "\xBB";
    const std::string top_right =
        "\xC9" + six + "\xCB" + six + "\xCB" + six + "\xCB" + six + "\xCB" + six + "\xCD\xBB";
    EXPECT_EQ(run.text(21, 1, 80), top_left + "  GET  " + top_right);
    expect_run(21, 1, 38, frame);
    expect_run(21, 39, 41, word);
    expect_run(21, 42, 80, frame);

    const std::string bottom_left =
        "\xC8" + six + "\xCA" + six + "\xCA" + six + "\xCA" + six + "\xCA" + six + "\xBC";
    const std::string bottom_right =
        "\xC8" + six + "\xCA" + six + "\xCA" + six + "\xCA" + six + "\xCA" + six + "\xCD\xBC";
    EXPECT_EQ(run.text(25, 1, 80), bottom_left + "       " + bottom_right);
    expect_run(25, 1, 80, frame);

    EXPECT_EQ(run.row_text(22),
              "\xBA  F1  \xBA  F2  \xBA  F3  \xBA  F4  \xBA  F5  \xBA   \x18   \xBA  F6  \xBA  F7  "
              "\xBA  F8  \xBA  F9  \xBA  F10  \xBA");
    EXPECT_EQ(run.row_text(23),
              "\xBA      \xBA   \xFB  \xBA edit \xBA hard \xBA      \xBA  \x1B \x1A  \xBA      "
              "\xBA make \xBA make \xBA get  \xBA       \xBA");
    EXPECT_EQ(run.row_text(24),
              "\xBA DOS  \xBA  env \xBA cfgs \xBA ware \xBA help \xBA   \x19   \xBA info \xBA auto "
              "\xBA cfg  \xBA path \xBA  BOOT \xBA");

    struct Piece {
        int row, first, last;
        std::uint8_t attr;
    };
    const Piece pieces[] = {
        {22, 4, 5, key},    {22, 11, 12, key},   {22, 18, 19, key},   {22, 25, 26, key},
        {22, 32, 33, key},  {22, 40, 40, word},  {22, 47, 48, key},   {22, 54, 55, key},
        {22, 61, 62, key},  {22, 68, 69, key},   {22, 75, 77, key},   {23, 12, 12, word},
        {23, 17, 20, word}, {23, 24, 27, word},  {23, 39, 39, word},  {23, 40, 40, frame},
        {23, 41, 41, word}, {23, 53, 56, word},  {23, 60, 63, word},  {23, 67, 69, word},
        {24, 3, 5, word},   {24, 11, 13, word},  {24, 17, 20, word},  {24, 24, 27, word},
        {24, 31, 34, word}, {24, 40, 40, word},  {24, 46, 49, word},  {24, 53, 56, word},
        {24, 60, 62, word}, {24, 67, 70, word},  {24, 75, 78, word},  {22, 1, 3, frame},
        {23, 1, 11, frame}, {24, 79, 80, frame}, {22, 78, 80, frame},
    };
    for (const Piece& p : pieces) expect_run(p.row, p.first, p.last, p.attr);
}

TEST_F(MainMenuTest, KeyboardFlushDropsNineTypedKeysAndKeepsTheTenth) {
    for (char c = 'a'; c <= 'j'; ++c) run.keyboard.type_ahead(machine::character_key(c));
    build(menu_file_of(names));
    EXPECT_EQ(run.console->type_ahead_size(), 1u);
    EXPECT_EQ(run.console->poll_key(), "j");
}

TEST_F(MainMenuTest, MissingMenuFileStopsBeforeDrawing) {
    run.console->set_colours(0, 7);
    run.console->clear_screen();
    EXPECT_EQ(testing::run_error_of(
                  [&] { shell::build_main_menu(*run.console, state, app::menu_functions()); }),
              console::ErrorCode::file_not_found);
    EXPECT_EQ(attribute(1, 1), make_attribute(0, 7, false));
}

TEST_F(MainMenuTest, LongNamesFollowTheFitRule) {
    std::string long_names[20];
    long_names[0] = std::string(40, 'L');   // left column: runs into the right column
    long_names[11] = std::string(32, 'R');  // right column: does not fit, starts row 12 col 1
    build(menu_file_of(long_names));
    EXPECT_EQ(run.text(10, 10, 40), std::string(40, 'L'));
    EXPECT_EQ(run.text(12, 1, 32), std::string(32, 'R'));
    EXPECT_EQ(run.text(11, 45, 5), " 12) ");
}

}  // namespace
}  // namespace tarno
