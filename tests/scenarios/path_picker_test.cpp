// F7's path picker: the legend, the paths offered on row 12 and the path list
// the keys make.

#include "editing/path_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/colour_map.h"
#include "support/headless_run.h"
#include "support/run_error.h"
#include "support/screen_picture.h"

namespace tarno {
namespace {

using machine::make_attribute;

// Drives the picker through its two files: catalogue() writes the paths to offer into paths.cfg,
// and pick() queues the keys, runs the picker and returns the list left in tempbat. A catalogue
// has to exist before pick() is called.
class PathPickerTest : public ::testing::Test {
protected:
    testing::HeadlessRun run;

    void catalogue(const std::vector<std::string>& paths) const {
        std::string file;
        for (const std::string& path : paths) file += path + "\r\n";
        run.c_drive.write("paths.cfg", file);
    }
    // Runs the picker with these keys, one per path offered; it must end
    // without waiting for more.
    std::string pick(const std::vector<machine::KeyPress>& keys) {
        // One key too few lets ScriptEnd escape and fails the test; one too many stays in the
        // queue and fails the count below.
        for (const machine::KeyPress& key : keys) run.keyboard.press(key);
        editing::pick_paths(*run.console);
        EXPECT_EQ(run.keyboard.waiting(), 0u);
        return run.c_drive.read("tempbat");
    }
};

const machine::KeyPress enter = machine::enter_key;
const machine::KeyPress space = machine::character_key(' ');
const machine::KeyPress esc = machine::escape_key;

TEST_F(PathPickerTest, PathListOfTheKeys) {
    struct Case {
        std::string name;
        std::vector<machine::KeyPress> keys;
        std::string path_list;
    };
    // A taken path adds itself and a semicolon, a skipped one adds the semicolon alone, and Esc
    // adds nothing and ends the offer. Taken, skipped, taken thus gives "c:\;", then ";", then
    // "c:\UTIL;".
    const Case cases[] = {
        {"taken, skipped, taken", {enter, space, enter}, "c:\\;;c:\\UTIL;"},
        {"every path taken", {enter, enter, enter}, "c:\\;c:\\DOS;c:\\UTIL;"},
        {"esc on the second path", {enter, esc}, "c:\\;"},
        {"esc on the first path", {esc}, ""},
        {"a letter skips", {machine::character_key('x'), enter, space}, ";c:\\DOS;;"},
        {"an extended key skips", {machine::extended_key(machine::scan::home), esc}, ";"},
    };
    catalogue({"c:\\", "c:\\DOS", "c:\\UTIL"});
    // The cases share one drive, so each picker run finds the list of the case before. Esc on the
    // first path must still leave an empty file, which shows that the list is started anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(c.keys), c.path_list);
    }
}

TEST_F(PathPickerTest, EmptyCatalogueClosesAtOnce) {
    run.c_drive.write("paths.cfg", "");
    // The old list must be gone afterwards although no path was offered and no key was read.
    run.c_drive.write("tempbat", "old list");
    EXPECT_EQ(pick({}), "");
}

TEST_F(PathPickerTest, MissingCatalogueStopsBeforeAnythingIsWritten) {
    // The catalogue has to be opened before the list is created, otherwise a failed run would
    // leave an empty tempbat behind.
    EXPECT_EQ(testing::run_error_of([&] { editing::pick_paths(*run.console); }),
              console::ErrorCode::file_not_found);
    EXPECT_FALSE(run.c_drive.exists("tempbat"));
}

TEST_F(PathPickerTest, LegendInItsColours) {
    catalogue({"c:\\"});
    // Esc ends the picker with the path still on row 12. In the colour map each letter stands for
    // one column: the bracket in column 20 is yellow and the five letters of enter after it are
    // red. Row 12 is bright white in columns 1 to 78 only.
    pick({esc});
    // The keys in light red, the path offered in bright white.
    EXPECT_TRUE(
        testing::screen_is(run.console->screen(),
                           {
                               "", "",
                               "", "",
                               "", "",
                               "", "                   [enter] to select a path [space] to skip",
                               "", "                                  [esc] to exit",
                               "", "                                     c:\\",
                               "", "",
                               "", "",
                               "", "",
                               "", "",
                               "", "",
                               "", "",
                               "",
                           },
                           testing::ColourMap('w')
                               .at(8, 20, "yrrrrryyyyyyyyyyyyyyyyyyyyrrrrryyyyyyyyy")
                               .at(10, 35, "yrrryyyyyyyyy")
                               .at(12, 1, 78, 'W'),
                           {{'w', make_attribute(7, 1, false)},
                            {'y', make_attribute(14, 1, false)},
                            {'r', make_attribute(12, 1, false)},
                            {'W', make_attribute(15, 1, false)}}));
}

TEST_F(PathPickerTest, PathCentredOnRow12AndAShorterOneLeavesNoRemains) {
    struct Case {
        std::string longer;
        std::string shown;  // row 12
    };
    // Half the length is taken from column 40: 78 characters start in column 40 - 39 = 1. From 79
    // on the row shows three dots and 75 characters, again 78 in all, so the last two columns stay
    // blank.
    const Case cases[] = {
        {"c:\\WINDOWS\\SYSTEM\\DRIVERS",  // 25 characters: from column 40 - 12.5
         std::string(27, ' ') + "c:\\WINDOWS\\SYSTEM\\DRIVERS" + std::string(28, ' ')},
        {std::string(78, 'L'), std::string(78, 'L') + "  "},
        // Longer than 78: its last 75 characters after "...".
        {std::string(79, 'L'), "..." + std::string(75, 'L') + "  "},
        {"c:\\" + std::string(97, 'L') + "\\END", "..." + std::string(71, 'L') + "\\END  "},
    };
    const std::string blank_row(80, ' ');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longer.size());
        catalogue({c.longer});
        EXPECT_EQ(pick({enter}), c.longer + ";");  // the whole path
        EXPECT_EQ(run.row_text(12), c.shown);
        EXPECT_EQ(run.row_text(13), blank_row);

        // The short path is offered second, after the long one was skipped. Comparing all of row
        // 12 finds any piece of the long path left on either side.
        catalogue({c.longer, "c:\\DOS"});
        pick({space, esc});
        EXPECT_EQ(run.row_text(12), std::string(36, ' ') + "c:\\DOS" + std::string(38, ' '));
        EXPECT_EQ(run.row_text(13), blank_row);
    }
}

// A path of a 300-level tree neither scrolls the screen nor leaves pieces
// over the legend, for itself or for the paths after it.
TEST_F(PathPickerTest, AVeryLongPathKeepsTheScreenInPlace) {
    std::string deep = "c:";
    // Each of the 300 levels adds five characters, such as \L100, to the two of the drive: 2 + 300
    // * 5 = 1502.
    for (int level = 100; level < 400; ++level) deep += "\\L" + std::to_string(level);
    ASSERT_EQ(deep.size(), 1502u);
    catalogue({deep, "c:\\DOS", deep});
    pick({enter, enter, space});
    // A second run that offers only a short path serves as the reference. Row 12 is left out of
    // the comparison because the two runs end on different paths.
    testing::HeadlessRun alone;
    alone.c_drive.write("paths.cfg", "c:\\DOS\r\n");
    alone.keyboard.press(space);
    editing::pick_paths(*alone.console);
    for (int row = 1; row <= 25; ++row) {
        if (row == 12) continue;
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(run.cell(row, column), alone.cell(row, column)) << row << "," << column;
    }
    EXPECT_EQ(run.row_text(12), "..." + deep.substr(deep.size() - 75) + "  ");
    // Shortening is for the screen only: the list keeps all 1502 characters of the path that was
    // taken, and the skipped third path adds the last semicolon.
    EXPECT_EQ(run.c_drive.read("tempbat"), deep + ";c:\\DOS;;");
}

}  // namespace
}  // namespace tarno
