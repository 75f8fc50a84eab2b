// F2: the environment listing of the machine, the six recognised names at
// their places, the special lines, and the PATH grid.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/function_table.h"
#include "info/environment_report.h"
#include "machine/devices/run_end.h"
#include "machine/unwritable.h"
#include "shell/dispatch.h"
#include "support/colour_map.h"
#include "support/headless_run.h"
#include "support/run_error.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

using machine::make_attribute;

// Runs the environment report on a scripted machine and checks the screen and the scratch files.
// use_environment starts a fresh machine with the given items, and show_report runs the report
// until its key pause finds no key and ends the run, which leaves everything in place for
// inspection. Recognised names have fixed rows from 4 to 14, and other items go to row 22 and on.
// PATH directories pass through chartemp.000 into a grid from row 15. Rows 1 to 24 scroll when a
// line ends on row 24, and row 25 keeps the key prompt.
constexpr std::uint8_t white_on_blue = make_attribute(15, 1, false);
constexpr std::uint8_t yellow_on_blue = make_attribute(14, 1, false);

class EnvironmentTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;

    void use_environment(std::vector<std::string> environment) {
        // The new machine gets the same C: folder, so files written before the call, such as an
        // old chartemp.000, are still there for the report to meet.
        machine::Profile profile = machine::default_profile(run.c_drive.path());
        profile.dos.environment = std::move(environment);
        // The old console goes before the new machine starts on its folder. As this happens on
        // each call, one test can show many environments in turn.
        run.console.reset();
        run.start(std::move(profile));
    }
    // The report up to its key pause, where the run ends: the screen and the
    // scratch files as the pause finds them.
    void show_report(std::vector<std::string> environment) {
        use_environment(std::move(environment));
        // No key is scripted, so the pause ends the run with ScriptEnd before the report deletes
        // its files.
        EXPECT_THROW(info::show_environment(*run.console), machine::ScriptEnd);
    }
    std::string trimmed_row(int row) const {
        std::string text = run.row_text(row);
        // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is
        // an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void expect_colour(int row, int first, int length, std::uint8_t attribute) const {
        for (int column = first; column < first + length; ++column)
            EXPECT_EQ(run.cell(row, column).attribute, attribute) << row << "," << column;
    }
    // PATH=C:\D01;C:\D02;... with `count` directories.
    static std::string path_of(int count) {
        // No semicolon follows the last directory, since a closing one would add an empty entry to
        // the listing. path_of(2) is PATH=C:\D01;C:\D02.
        std::string path = "PATH=";
        for (int i = 1; i <= count; ++i) path += directory(i) + (i < count ? ";" : "");
        return path;
    }
    // Two digits keep the names to 99 at six characters; directory(100) is C:\D100 with seven, so
    // callers take the length from the string.
    static std::string directory(int n) {
        return std::string("C:\\D") + (n < 10 ? "0" : "") + std::to_string(n);
    }
};

// An empty listing: the title, the special label and the key pause, in the
// report's colours.
TEST_F(EnvironmentTest, TitleAndSpecialLabel) {
    // The map is yellow except for two white runs: the 34 characters of the label from column 10,
    // and 25 columns of prompt from column 28, which are its 23 characters with a blank on either
    // side.
    show_report({});
    EXPECT_TRUE(testing::screen_is(run.console->screen(),
                                   {
                                       "",
                                       "                        Current Environment Variables",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "         Special environment specs are.....",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "                            Press a key to continue",
                                   },
                                   testing::ColourMap('y').at(20, 10, 34, 'W').at(25, 28, 25, 'W'),
                                   {{'y', yellow_on_blue}, {'W', white_on_blue}}));
}

// The profile is UTF-8; DOS has the variable in code page 437, where ü is
// byte 81h.
TEST_F(EnvironmentTest, AProfileVariableBeyondAsciiReachesDosInCodePage437) {
    // The two bytes C3h BCh are ü in UTF-8. A hex escape takes in all hex digits that follow it,
    // so it matters that the next letter, l, is not one.
    run.c_drive.write("machine.toml", "[dos]\nenvironment = ['NAME=M\xC3\xBCller']\n");
    machine::Profile profile =
        machine::load_profile(run.c_drive.path() / "machine.toml", run.c_drive.path());
    run.console.reset();
    run.start(std::move(profile));
    EXPECT_THROW(info::show_environment(*run.console), machine::ScriptEnd);
    // NAME=Müller is 11 characters once ü is a single byte. The twelfth cell must be blank, which
    // shows that no second byte was left over.
    EXPECT_EQ(run.text(22, 10, 12), "NAME=M\x81ller ");
}

TEST_F(EnvironmentTest, RecognisedNamesAtTheirRows) {
    struct Case {
        std::string item;
        int row;
        std::string label, value;
    };
    // Each label fills 34 columns from column 10, so the values start at column 44. A name is
    // recognised by its first letters and the value is cut at a fixed count: TMPDIR=x loses four
    // characters, as many as TMP= has, and shows IR=x. The semicolon becomes a comma and blank in
    // LIB but stays as it is in PROMPT.
    const Case cases[] = {
        {"COMSPEC=C:\\COMMAND.COM", 4, "Command.com Specification is......", "C:\\COMMAND.COM"},
        {"LIB=C:\\LIB;D:\\LIB", 6, "Library Specification is..........", "C:\\LIB, D:\\LIB"},
        {"TMP=C:\\TEMP", 8, "Temporary storage is in...........", "C:\\TEMP"},
        // The skip count applies to whatever item passed the test.
        {"TMPDIR=x", 8, "Temporary storage is in...........", "IR=x"},
        {"INCLUDE=C:\\INC", 10, "Include Library Specification is..", "C:\\INC"},
        {"PROMPT=$p$g", 12, "Prompt is set to..................", "$p$g"},
        {"PROMPT=a;b", 12, "Prompt is set to..................", "a;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        show_report({c.item});
        EXPECT_EQ(trimmed_row(c.row), std::string(9, ' ') + c.label + c.value);
        expect_colour(c.row, 10, 34, white_on_blue);
        // An item shown at its own row must not appear again among the special lines.
        EXPECT_EQ(trimmed_row(22), "");
    }
}

// The prompt after a grid entry is yellow.
TEST_F(EnvironmentTest, PathDirectoriesGoThroughTheFileIntoTheGrid) {
    // The semicolon at the end yields a third, empty directory. It is an empty line in the file
    // and takes no visible place in the grid.
    show_report({"PATH=C:\\DOS;C:\\UTIL;"});
    EXPECT_EQ(run.c_drive.read("chartemp.000"), "C:\\DOS\r\nC:\\UTIL\r\n\r\n");
    EXPECT_TRUE(testing::screen_is(run.console->screen(),
                                   {
                                       "",
                                       "                        Current Environment Variables",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "         Path Specifications are...........",
                                       "    C:\\DOS            C:\\UTIL",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "         Special environment specs are.....",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "                            Press a key to continue",
                                   },
                                   testing::ColourMap('y').at(14, 10, 34, 'W').at(20, 10, 34, 'W'),
                                   {{'y', yellow_on_blue}, {'W', white_on_blue}}));
}

TEST_F(EnvironmentTest, NineDirectoriesReachRowSeventeen) {
    // The grid has four columns, 18 apart from column 5. Directory n goes to row 15 + (n - 1) / 4,
    // so the ninth is first on row 17.
    show_report({path_of(9)});
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "",
            "                        Current Environment Variables",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "         Path Specifications are...........",
            "    C:\\D01            C:\\D02            C:\\D03            C:\\D04",
            "    C:\\D05            C:\\D06            C:\\D07            C:\\D08",
            "    C:\\D09",
            "",
            "",
            "         Special environment specs are.....",
            "",
            "",
            "",
            "",
            "                            Press a key to continue",
        }));
}

// Directories 37 to 40 go to row 24; each line end there scrolls rows 1..24.
TEST_F(EnvironmentTest, FortyDirectoriesScrollTheScreen) {
    // Directory 40 belongs on row 15 + 39 / 4 = 24. The four line ends on that row scroll the
    // screen four times, so the title is gone and the PATH label moves from row 14 to 10.
    // Directories 21 to 24 were written over the special label on row 20, and its uncovered
    // letters remain between them on row 16.
    show_report({path_of(40)});
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "         Path Specifications are...........",
            "    C:\\D01            C:\\D02            C:\\D03            C:\\D04",
            "    C:\\D05            C:\\D06            C:\\D07            C:\\D08",
            "    C:\\D09            C:\\D10            C:\\D11            C:\\D12",
            "    C:\\D13            C:\\D14            C:\\D15            C:\\D16",
            "    C:\\D17            C:\\D18            C:\\D19            C:\\D20",
            "    C:\\D21pecial envirC:\\D22 specs are..C:\\D23            C:\\D24",
            "    C:\\D25            C:\\D26            C:\\D27            C:\\D28",
            "    C:\\D29            C:\\D30            C:\\D31            C:\\D32",
            "    C:\\D33            C:\\D34            C:\\D35            C:\\D36",
            "    C:\\D37",
            "                      C:\\D38",
            "                                        C:\\D39",
            "                                                          C:\\D40",
            "",
            "                            Press a key to continue",
        }));
}

// Past row 24 the grid stays on row 24, scrolling as directories 37 to 40 do:
// nothing is placed on row 25 under the prompt or below the screen.
TEST_F(EnvironmentTest, LongerGridsGoOnAtTheLastScrollRow) {
    struct Case {
        int directories;
    };
    for (const Case c : {Case{44}, Case{45}, Case{100}}) {
        SCOPED_TRACE(c.directories);
        show_report({path_of(c.directories)});
        const int last = c.directories;
        const int columns[] = {5, 23, 41, 59};
        for (int back = 0; back < 4; ++back) {
            // Each of the last directories was written on row 24 and raised by its own line end
            // and those after it, so they stand one to a row in their own grid columns. With 45,
            // directory 45 is at row 23, column 5, and directory 44 at row 22, column 59.
            const int n = last - back;
            EXPECT_EQ(
                run.text(23 - back, columns[(n - 1) % 4], static_cast<int>(directory(n).size())),
                directory(n))
                << n;
        }
        // The last line end leaves row 24 blank, and the prompt on row 25 lies outside the
        // scrolled rows.
        EXPECT_EQ(trimmed_row(24), "");
        EXPECT_EQ(trimmed_row(25), std::string(27, ' ') + " Press a key to continue");
    }
}

// What the report shows for one environment: texts at their places (row and
// column from 1), whole rows without their ending blanks, runs of one colour,
// and the PATH listing it wrote.
TEST_F(EnvironmentTest, WhatEachEnvironmentShows) {
    struct Text {
        int row, column;
        // Only as many cells as the text has are compared. A blank at its end, as in "A=1 ",
        // therefore checks that the item stops there.
        std::string text;
    };
    struct Row {
        int row;
        std::string text;
    };
    struct Colour {
        int row, column, length;
        std::uint8_t attribute;
    };
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::vector<Text> texts;
        // The members from here on have defaults, so a case can leave them out; a row, colour or
        // listing that a case does not name is not checked.
        std::vector<Row> rows = {};
        std::vector<Colour> colours = {};
        // No value means the file is not looked at, while an empty string means it must exist with
        // nothing in it.
        std::optional<std::string> listing = {};  // chartemp.000 as the report left it
    };
    // Special lines stand 15 columns apart on row 22, at 10, 25, 40, 55 and 70. A comma in an item
    // starts a new one, so X=a,b fills two places and X=a,PROMPT yields a bare PROMPT. A semicolon
    // sends the rest to the next row: A=1;2 leaves 2 at row 23, column 1. PATHEXT=.COM loses five
    // characters, as many as PATH= has, and lists XT=.COM.
    const Case cases[] = {
        {"a semicolon of a value is a white comma and blank",
         {"LIB=C:\\LIB;D:\\LIB"},
         {},
         {},
         {{6, 44, 6, yellow_on_blue}, {6, 50, 2, white_on_blue}, {6, 52, 6, yellow_on_blue}}},
        {"special line",
         {"TEMP=C:\\TEMP"},
         {{22, 10, "TEMP=C:\\TEMP"}},
         {},
         {{22, 10, 3, yellow_on_blue}}},
        {"special line with a semicolon",
         {"A=1;2"},
         {{22, 10, "A=1 "}, {23, 1, "2 "}},
         {},
         {{22, 10, 3, yellow_on_blue}}},
        {"five special lines",
         {"S1=1", "S2=2", "S3=3", "S4=4", "S5=5"},
         {{22, 10, "S1=1"}, {22, 25, "S2=2"}, {22, 40, "S3=3"}, {22, 55, "S4=4"}, {22, 70, "S5=5"}},
         {},
         {{22, 10, 3, yellow_on_blue}}},
        {"special line with a comma",
         {"X=a,b"},
         {{22, 10, "X=a "}, {22, 25, "b "}},
         {},
         {{22, 10, 3, yellow_on_blue}}},
        // An empty item after a comma takes its column and shows nothing.
        {"empty item after a comma",
         {"X=a,", "Y=b"},
         {{22, 10, "X=a "}, {22, 25, "    "}, {22, 40, "Y=b"}},
         {},
         {{22, 10, 3, yellow_on_blue}}},
        {"TMP is recognised and TEMP is not",
         {"TMP=C:\\TEMP", "TEMP=C:\\TEMP"},
         {{8, 44, "C:\\TEMP"}, {22, 10, "TEMP=C:\\TEMP"}}},
        // A second item that begins with PATH replaces the directories of the
        // first, as the later of two items at one place is the one shown.
        {"a second PATH item replaces the first",
         {"PATH=C:\\DOS;C:\\UTIL", "PATHEXT=.COM;.EXE"},
         {{15, 5, "XT=.COM"}, {15, 23, ".EXE"}},
         {{16, ""}},
         {},
         "XT=.COM\r\n.EXE\r\n"},
        // An item that is the bare name PROMPT shows the label and an empty value.
        {"bare PROMPT shows an empty value",
         {"X=a,PROMPT", "COMSPEC=C:\\COMMAND.COM"},
         {{4, 44, "C:\\COMMAND.COM"}},
         {{12, "         Prompt is set to.................."}}},
        // Bare names and names with an empty value: no value, no directory, no error.
        {"items without a value",
         {"LIB", "PATH", "COMSPEC="},
         {},
         {{6, "         Library Specification is.........."}},
         {},
         ""},
        {"PATH= lists one empty directory", {"PATH="}, {}, {}, {}, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_report(c.environment);
        for (const Text& shown : c.texts) {
            EXPECT_EQ(run.text(shown.row, shown.column, static_cast<int>(shown.text.size())),
                      shown.text)
                << shown.row << "," << shown.column;
        }
        for (const Row& row : c.rows) EXPECT_EQ(trimmed_row(row.row), row.text) << row.row;
        // The third number is a length, not an end column: {6, 50, 2} covers columns 50 and 51,
        // the comma and its blank.
        for (const Colour& colour : c.colours)
            expect_colour(colour.row, colour.column, colour.length, colour.attribute);
        if (c.listing) {
            EXPECT_EQ(run.c_drive.read("chartemp.000"), *c.listing);
        }
    }
}

// Past the fifth, special lines start a new row at column 10; the rows stop
// at row 24, whose line ends scroll the screen.
TEST_F(EnvironmentTest, SixthAndLaterSpecialLinesTakeTheNextRows) {
    std::vector<std::string> environment;
    // Item n goes to row 22 + (n - 1) / 5 and column 10 + 15 * ((n - 1) % 5), so S6 opens row 23
    // and S10 closes it at column 70. Ten items are the most that fit without scrolling.
    for (int n = 1; n <= 10; ++n) environment.push_back("S" + std::to_string(n) + "=x");
    show_report(environment);
    EXPECT_TRUE(testing::screen_is(
        run.console->screen(),
        {
            "",
            "                        Current Environment Variables",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "         Special environment specs are.....",
            "",
            "         S1=x           S2=x           S3=x           S4=x           S5=x",
            "         S6=x           S7=x           S8=x           S9=x           S10=x",
            "",
            "                            Press a key to continue",
        }));

    environment.push_back("S11=x");
    show_report(environment);
    // S11 on row 24 ended its line there: the screen moved up by one row.
    EXPECT_EQ(run.text(22, 10, 4), "S6=x");
    EXPECT_EQ(run.text(23, 10, 5), "S11=x");
    // The title moved up from row 2 to row 1, so the screen scrolled exactly once.
    EXPECT_EQ(run.text(1, 25, 7), "Current");

    for (int n = 12; n <= 30; ++n) environment.push_back("S" + std::to_string(n) + "=x");
    show_report(environment);
    // However many items there are, the last one is written on row 24 and its line end lifts it to
    // row 23. For S30 the column is 10 + 15 * 4 = 70.
    EXPECT_EQ(run.text(23, 10 + 15 * ((30 - 1) % 5), 5), "S30=x");
}

TEST_F(EnvironmentTest, AnOldPathFileIsNotShownWithoutPath) {
    run.c_drive.write("chartemp.000", "C:\\OLD\r\n");
    show_report({"COMSPEC=C:\\COMMAND.COM"});
    // Row 15 is where the grid would begin, so C:\OLD would stand here if the file were read.
    EXPECT_EQ(trimmed_row(15), "");
    // The prompt is yellow after a grid entry, so white confirms that no directory was placed.
    expect_colour(25, 28, 25, white_on_blue);
}

TEST_F(EnvironmentTest, ScratchFilesAreDeletedAfterTheKey) {
    use_environment({"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"});
    // With a key to take, the pause ends and the report returns normally. The deletion of its
    // files comes after that pause, which is why show_report cannot be used here.
    run.keyboard.press(machine::character_key(' '));
    info::show_environment(*run.console);
    EXPECT_FALSE(run.c_drive.exists("config.000"));
    EXPECT_FALSE(run.c_drive.exists("chartemp.000"));
}

// A listing that cannot be written stops the report with the cause, and an
// old listing is never shown as the machine's.
TEST_F(EnvironmentTest, AListingThatCannotBeWrittenStopsWithItsCause) {
    use_environment({"COMSPEC=C:\\COMMAND.COM"});
    run.c_drive.write("config.000", "STALE=1\r\n");
    testing::Unwritable locked(run.c_drive.path() / "config.000");
    if (!locked.applied()) GTEST_SKIP() << "cannot make a file unwritable here";
    // The report must end in a run-time error, and its code has to give the real cause, the
    // refused permission.
    EXPECT_EQ(testing::run_error_of([&] { info::show_environment(*run.console); }),
              console::ErrorCode::permission_denied);
    // Had the old listing been read, STALE=1 would be the first special line, on this row.
    EXPECT_EQ(trimmed_row(22), "");
}

TEST_F(EnvironmentTest, F2FromTheMenuAndBack) {
    run.c_drive.write("bootmenu.cfg", "Standard\r\n");
    shell::ProgramState state;
    // F2 opens the report and the blank answers its key pause. Back in the menu there is no
    // further key, and the wait for one ends the run with ScriptEnd.
    run.keyboard.press(machine::function_key(2));
    run.keyboard.press(machine::character_key(' '));
    EXPECT_THROW(shell::run_dispatch_loop(
                     *run.console, state, [] {}, app::menu_functions()),
                 machine::ScriptEnd);
    // No key left over means that the report took the blank; the menu text on row 8 then shows
    // that the screen was drawn again after it.
    EXPECT_EQ(run.keyboard.waiting(), 0u);
    EXPECT_EQ(run.text(8, 21, 9), "m a k e  ");
    EXPECT_FALSE(run.c_drive.exists("config.000"));
}

}  // namespace
}  // namespace tarno
