// A walk through every function key on a real terminal at 80x25: each key is
// pressed at the main menu of a small machine, its questions are answered, and
// the screens (text and colours, as capture-pane shows them) and the files
// afterwards are compared with what the key must produce.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

// Terminal numbers of the DOS colours the screens use; `any` skips the check.
constexpr int black = 0, blue = 4, light_grey = 7, light_green = 10, yellow = 11, light_red = 9,
              light_cyan = 14, bright_white = 15, terminal_default = -1, any = -3;

// A text at a place, in colours.
struct Shown {
    // Row and column count from 1, as PaneScreen::at does.
    int row;
    int column;
    std::string text;
    int foreground = any;
    int background = any;
};

// Keys to send, then what the screen must show once they have been handled.
struct Step {
    // Sent in one go, with no wait between them; a key that must wait for a new screen belongs in
    // the next step.
    std::vector<std::string> keys;
    // All of these must stand on the screen at the same time. In the last step of a walk with a
    // status the list must not be empty, since offset_of starts from its first entry.
    std::vector<Shown> screen;
};

// One test case, run on a fresh machine of its own: the steps are taken in order, and the files
// are looked at after the last one.
struct Walk {
    // Ends up in the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<Step> steps;
    // The content is compared whole, line ends included.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;  // none: deleted
    std::optional<int> status = std::nullopt;  // the run ends with it; none: back at the menu
};

// Defined above `walks` because strings in one file are initialised from top to bottom and the
// table copies this one. Its 25 glyphs from column 28 end at column 52, the middle of an 80-column
// row.
const std::string key_pause = " Press a key to continue ";

// The main menu after a build, slot 1 selected; its name (of 6 or 8 letters
// here) is centred from column 20.
Step back_at_menu(std::vector<std::string> keys, const std::string& slot_one = "Standard") {
    // The colours tell which slot is selected: bright white for slot 1, light cyan for slot 2.
    // They are compared only after the texts have appeared.
    return {std::move(keys),
            {{8, 20, " m a k e  y o u r  s e l e c t i o n : ", light_grey, blue},
             {10, 5, "  1) ", bright_white, blue},
             {10, 20, slot_one, bright_white, blue},
             {11, 5, "  2) ", light_cyan, blue}}};
}

// Two menu names, each with a config set and an autoexec set under its slot number. Several walks
// quote these contents in their expected screens or files, so a change here has to be carried over
// to the table.
void prepare_machine(const TempFolder& c) {
    c.write("bootmenu.cfg", "Standard\r\nWindows\r\n");
    c.write("syscfg.001", "*      Standard\r\nFILES=20\r\n");
    c.write("sysexec.001", ":      Standard\r\nPATH C:\\DOS\r\n");
    c.write("syscfg.002", "*      Windows\r\nFILES=40\r\n");
    c.write("sysexec.002", ":      Windows\r\nPATH C:\\WIN\r\n");
    // The active configuration is that of slot 2, although slot 1 is the one selected at the
    // start. The F1 walk relies on it: it expects the heading "*      Windows" on the screen left
    // behind.
    c.write("CONFIG.SYS", "*      Windows\r\nFILES=40\r\n");
    // The F7 walk is offered these paths in this order, and the F9 walk expects the same two lines
    // when it is done.
    c.write("paths.cfg", "c:\\\r\nc:\\DOS\r\n");
    std::filesystem::create_directories(c.path() / "DOS");
}

// A walk leaves its traces in the expected files. In F7, Enter takes the first path, c:\, and
// Escape stops at c:\DOS, so the written line is "PATH = c:\;" without DOS; an Enter on an empty
// line then ends the typed commands. In F10, Down moves to slot 2 first, so autoexec.bat must
// equal sysexec.002. F1 and F10 end the run and therefore carry a status; the others finish with
// back_at_menu, except that F3 passes it the new name of slot 1.
const Walk walks[] = {
    {"F1_exit_to_dos",
     // Light grey on black is left behind in the terminal's own colours.
     {{{"F1"},
       {{10, 20, "The current configuration level is for:", terminal_default, terminal_default},
        {14, 30, "*      Windows", terminal_default, terminal_default}}}},
     {},
     0},
    {"F2_environment",
     {{{"F2"},
       {{2, 25, "Current Environment Variables", yellow, blue},
        {20, 10, "Special environment specs are.....", bright_white, blue},
        {25, 28, key_pause}}},
      back_at_menu({"x"})},
     {{"config.000", std::nullopt}, {"chartemp.000", std::nullopt}}},
    {"F3_rename_slot",
     {{{"F3"}, {{12, 16, " Are You sure you want to reconfigure the Menu? ", yellow, blue}}},
      {{"y", "Enter"},
       {{10, 10, "Your first selection reads . . . ", bright_white, blue},
        {10, 43, " Standard", bright_white, black},
        {14, 24, "Do you want to change it?  y/[n]"}}},
      {{"y", "Enter"},
       {{15, 24, "add reconfiguration between the arrows"},
        {17, 24, "\u2192                           \u2190"}}},
      {{"Office", "Enter"},
       {{1, 1, "This is your old Config.sys file \"syscfg.001\" for rewrite"}}},
      {{"Enter"}, {{1, 1, "This is your old Autoexec.bat file \"sysexec.001\" for rewrite"}}},
      back_at_menu({"Enter"}, "Office")},
     {{"bootmenu.cfg", "Office\r\nWindows\r\n"},
      {"templine", "Office\r\n"},
      {"bootmenu.tmp", std::nullopt}}},
    {"F4_hardware",
     {{{"F4"},
       {{2, 4, "System memory.............", light_cyan, blue},
        {2, 30, "  640k ram", yellow, blue},
        {8, 48, "MS-DOS Version:   ", light_cyan, blue},
        {10, 40, "How many logical drives do you have ", light_cyan, blue}}},
      {{"1"}, {{12, 1, "Drive C: Capacity", yellow, blue}, {25, 28, key_pause}}},
      back_at_menu({"x"})},
     {}},
    {"F5_help",
     {{{"F5"}, {{25, 28, key_pause}}}, {{"x"}, {{25, 28, key_pause}}}, back_at_menu({"x"})},
     {}},
    {"F6_information",
     {{{"F6"}, {{25, 28, key_pause}}}, back_at_menu({"x", "x", "x", "x", "x", "x", "x", "x", "x"})},
     {}},
    {"F7_new_autoexec_set",
     {{{"F7"},
       {{8, 20, "[", yellow, blue}, {8, 21, "enter", light_red, blue}, {10, 35, "[esc] to exit"}}},
      {{"Enter"}, {{12, 37, "c:\\DOS", bright_white, blue}}},
      {{"Escape"}, {{14, 24, "Do you want to change it?  y/[n]"}}},
      {{"Enter"},
       {{2, 20, "enter your autoexec.bat commands"}, {3, 20, "[enter] alone will end your input"}}},
      {{"ECHO hello", "Enter"}, {{5, 10, "> ECHO hello"}, {6, 10, "> "}}},
      back_at_menu({"Enter"})},
     {{"sysexec.001", ":      Standard\r\nPATH = c:\\;\r\nECHO hello\r\n"},
      {"tempbat", std::nullopt},
      {"templine", std::nullopt}}},
    {"F8_new_config_set",
     {{{"F8"}, {{14, 24, "Do you want to change it?  y/[n]"}}},
      {{"Enter"},
       {{2, 20, "enter your config.sys parameters"}, {3, 20, "[enter] alone will end your input"}}},
      {{"FILES=30", "Enter"}, {{5, 10, "> FILES=30"}}},
      back_at_menu({"Enter"})},
     {{"syscfg.001", "*      Standard\r\nFILES=30\r\n"}, {"templine", std::nullopt}}},
    {"F9_path_catalogue",
     {{{"F9"},
       {{4, 16, "MS-DOS' TREE.COM utility must be in your execution", yellow, blue},
        {12, 20, "How many logical hard drives do you have ? ", bright_white, blue}}},
      back_at_menu({"1", "Enter"})},
     {{"paths.cfg", "c:\\\r\nc:\\DOS\r\n"}, {"tree.000", std::nullopt}}},
    {"F10_boot",
     {{{"Down", "F10"},
       {{12, 24, " Configuring system for Windows", light_green, blue},
        {14, 23, "Reconfiguring Windows Autoexec.bat", yellow, blue},
        {16, 24, "Reconfiguring Windows Config.sys", yellow, blue}}}},
     {{"CONFIG.SYS", "*      Windows\r\nFILES=40\r\n"},
      {"autoexec.bat", ":      Windows\r\nPATH C:\\WIN\r\n"}},
     0},
};

// GoogleTest finds this through the argument's namespace, so it must stay in the one that holds
// Walk. Failures then show the walk's name instead of the bytes of the struct.
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

// Gives a form such as: row 10 column 20 "Standard".
std::string describe(const Shown& shown) {
    return "row " + std::to_string(shown.row) + " column " + std::to_string(shown.column) + " \"" +
           shown.text + "\"";
}

// Whether every text stands at its place (glyph by glyph, as UTF-8), all of
// them moved down by `offset` rows.
bool shows_text(const PaneScreen& screen, const std::vector<Shown>& expected, int offset = 0) {
    for (const Shown& shown : expected) {
        std::string got;
        // Collects cells until there are at least as many bytes as in the text. An arrow fills its
        // three bytes from one cell, while "> " takes two cells, so the number of columns cannot
        // be worked out from the size.
        for (int column = shown.column; got.size() < shown.text.size(); ++column) {
            // Past the pane's right edge at() would go on giving blanks, so a text that does not
            // fit must fail here.
            if (column > 80) return false;
            got += screen.at(shown.row + offset, column).glyph;
        }
        if (got != shown.text) return false;
    }
    return true;
}

// Once the run has ended its last screen stands above the shell's lines,
// scrolled by however many of them came after it: the rows it moved down by,
// if it is there at all.
std::optional<int> offset_of(const PaneScreen& screen, const std::vector<Shown>& expected) {
    // Tries each shift that keeps the first text on the capture, from row 1 down to the last row,
    // and takes the topmost match. With a first text at row 10 and 30 captured rows these are the
    // shifts -9 to 20.
    for (int offset = 1 - expected.front().row; offset + expected.front().row <= screen.rows();
         ++offset) {
        if (shows_text(screen, expected, offset)) return offset;
    }
    return std::nullopt;
}

class WalkTest : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no session is started without tmux.
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

// Gives names such as EveryKey/WalkTest.ScreensAndFiles/F4_hardware, by which a single walk can be
// run.
INSTANTIATE_TEST_SUITE_P(EveryKey, WalkTest, ::testing::ValuesIn(walks),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Each step sends its keys, waits for the texts and then checks colours. Failed colours and files
// are only noted, so one run reports them all; a screen that never comes stops the walk, since
// later keys would reach the wrong question.
TEST_P(WalkTest, ScreensAndFiles) {
    const Walk& walk = GetParam();
    TarnoRun run(prepare_machine);
    // A reference into `run`, which must therefore outlive it.
    const TmuxSession& tty = run.session();
    ASSERT_TRUE(run.wait_for_title()) << tty.screen().dump();
    tty.send_keys({"x"});
    // Column 7 of row 10 is the digit in "  1) ", which starts at column 5. Its blinking shows
    // that the menu has slot 1 selected, so the first step's keys do not go to the title. `blink`
    // is read directly because looks_blinking would accept a blank cell.
    ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) { return s.at(10, 7).blink; }))
        << tty.screen().dump();
    for (std::size_t n = 0; n < walk.steps.size(); ++n) {
        const Step& step = walk.steps[n];
        SCOPED_TRACE("step " + std::to_string(n + 1));
        tty.send_keys(step.keys);
        // Stays 0 while the program runs: its screen is then the pane itself, and rows need no
        // shift.
        int offset = 0;
        // PaneScreen has no default constructor; both branches below replace this empty one.
        PaneScreen screen("");
        // The last step of a walk that ends the run. The shell's lines may have pushed the final
        // screen up into the history, so that is captured too and the screen is searched for.
        if (walk.status && n + 1 == walk.steps.size()) {
            EXPECT_EQ(run.status(), walk.status);
            screen = tty.screen(true);
            const std::optional<int> found = offset_of(screen, step.screen);
            // Must stop the test, as there would be no shift to use below.
            ASSERT_TRUE(found) << screen.dump();
            offset = *found;
        } else {
            // Waits for the texts alone. A wrong colour then fails below with its place named,
            // instead of using up the time limit.
            ASSERT_TRUE(tty.wait_for([&](const PaneScreen& s) {
                return shows_text(s, step.screen);
            })) << tty.screen().dump();
            screen = tty.screen();
        }
        for (const Shown& shown : step.screen) {
            // The first cell stands for the whole text when colours are compared.
            const PaneCell& cell = screen.at(shown.row + offset, shown.column);
            if (shown.foreground != any) {
                // Compares the colour as seen: bold 3 counts as 11, yellow. For a text that starts
                // with a blank, such as " Standard", this passes with any foreground, and only the
                // background check tells something.
                EXPECT_TRUE(cell.looks_foreground(shown.foreground)) << describe(shown);
            }
            if (shown.background != any) {
                EXPECT_EQ(cell.background, shown.background) << describe(shown);
            }
        }
    }
    for (const auto& [name, content] : walk.files) {
        if (content) {
            EXPECT_EQ(run.folder().read(name), *content) << name;
        } else {
            EXPECT_FALSE(run.folder().exists(name)) << name;
        }
    }
}

// The demo machine, slot by slot: F3 names each named slot anew (its own name
// again) and reviews both its sets, F7 writes its AUTOEXEC.BAT set from the
// demo's path catalogue, and F10 boots it. None of them stops with the fatal
// error report.
struct DemoSlot {
    // Becomes the end of the test's name, so it has no blanks, unlike slot_name.
    const char* name;
    // Counted from 1. It gives the number of Down keys, the menu row and the suffix of the set
    // files.
    int slot;
    // Typed at F3 and expected back in the heading of the autoexec set, so it must match the menu
    // file exactly.
    std::string slot_name;
    // The word in F3's question, as in "Your first selection reads".
    const char* ordinal;
};

// In the order of the menu file, which the DemoSlots test compares by name. Slot 5 has no name
// there, hence the step from 4 to 6; the numbers themselves are not covered by that comparison.
const DemoSlot demo_slots[] = {
    {"slot_1", 1, "Standard DOS", "first"},
    {"slot_2", 2, "Windows 3.1", "second"},
    {"slot_3", 3, "Games (max memory)", "third"},
    {"slot_4", 4, "Network", "fourth"},
    {"slot_6", 6, "Testing", "sixth"},
};

// The demo is only read here; each walk works on its own copy.
const std::filesystem::path demo_folder = std::filesystem::path(TARNO_TEST_DATA) / ".." / "demo";

void PrintTo(const DemoSlot& slot, std::ostream* out) {
    *out << "slot " << slot.slot << " \"" << slot.slot_name << "\"";
}

class DemoWalkTest : public ::testing::TestWithParam<DemoSlot> {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

INSTANTIATE_TEST_SUITE_P(EveryNamedSlot, DemoWalkTest, ::testing::ValuesIn(demo_slots),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The table above is every slot the demo's menu file names.
TEST(DemoSlots, AreEveryNamedSlotOfTheDemo) {
    // Binary mode keeps the carriage returns, which are taken off below. If the file cannot be
    // opened no line is read, and the count of 20 fails.
    std::ifstream menu(demo_folder / "c" / "TARNO" / "bootmenu.cfg", std::ios::binary);
    std::vector<std::string> named;
    int lines = 0;
    for (std::string line; std::getline(menu, line);) {
        ++lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Unnamed slots are empty lines: they count as lines but give no name.
        if (!line.empty()) named.push_back(line);
    }
    EXPECT_EQ(lines, 20);
    std::vector<std::string> walked;
    for (const DemoSlot& slot : demo_slots) walked.push_back(slot.slot_name);
    EXPECT_EQ(named, walked);
}

// The three keys share one run and build on each other: F10 must boot the autoexec set that F7
// wrote and the config set that F3 left as it was.
TEST_P(DemoWalkTest, F3F7AndF10) {
    const DemoSlot& slot = GetParam();
    // Three digits: slot 6 gives "006", a slot 10 would give "010".
    const std::string suffix = (slot.slot < 10 ? "00" : "0") + std::to_string(slot.slot);
    TarnoRun run(
        [](const TempFolder& folder) {
            std::filesystem::copy(demo_folder, folder.path(),
                                  std::filesystem::copy_options::recursive);
        },
        TarnoStart{.arguments = "--machine machine.toml"});
    const TmuxSession& tty = run.session();
    // Takes the text's bytes for its number of cells, so it suits plain ASCII texts only.
    const auto shows = [&tty](int row, int column, const std::string& text) {
        return tty.wait_for([&](const PaneScreen& s) {
            return s.text(row, column, static_cast<int>(text.size())) == text;
        });
    };
    // The picker shows each path centred on row 12.
    const auto offers = [&tty](const std::string& path) {
        // Nothing but blanks may stand before the path and nothing after it. Without the check of
        // the end, "c:\" would also be found on a row that shows "c:\DOS".
        return tty.wait_for([&](const PaneScreen& s) {
            const std::string row = s.row_text(12);
            return row.find_first_not_of(' ') == row.find(path) && row.ends_with(path);
        });
    };
    // At the menu, slot 1 selected: down to the slot, then the key.
    const auto at_slot = [&](const std::string& key) {
        // Slot 3 takes two Down keys and then blinks on row 12. Unnamed slots are passed one by
        // one as well, so slot 6 takes five. The key is sent only once the selection has arrived.
        // A failed ASSERT leaves just this lambda, not the test.
        for (int n = 1; n < slot.slot; ++n) tty.send_keys({"Down"});
        ASSERT_TRUE(tty.wait_for([&](const PaneScreen& s) {
            return s.text(8, 20, 9) == " m a k e " && s.at(9 + slot.slot, 7).blink;
        })) << tty.screen().dump();
        tty.send_keys({key});
    };
    ASSERT_TRUE(run.open_menu()) << tty.screen().dump();
    const TempFolder& folder = run.folder();
    // Read before a key is pressed, as the yardstick for the checks after F3 and F10.
    const std::string config_set = folder.read("c/TARNO/syscfg." + suffix);

    at_slot("F3");
    ASSERT_TRUE(shows(12, 16, " Are You sure you want to reconfigure the Menu? "))
        << tty.screen().dump();
    tty.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows(10, 10, "Your " + std::string(slot.ordinal) + " selection reads"))
        << tty.screen().dump();
    tty.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows(15, 24, "add reconfiguration between the arrows")) << tty.screen().dump();
    // The name goes as one argument, so tmux types its blanks too.
    tty.send_keys({slot.slot_name, "Enter"});
    ASSERT_TRUE(shows(1, 1, "This is your old Config.sys file \"syscfg." + suffix + "\""))
        << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(shows(1, 1, "This is your old Autoexec.bat file \"sysexec." + suffix + "\""))
        << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
    // Reviewing a set with Enter alone must leave it as it was, byte for byte.
    EXPECT_EQ(folder.read("c/TARNO/syscfg." + suffix), config_set);

    at_slot("F7");
    ASSERT_TRUE(offers("c:\\")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(offers("c:\\DOS")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(offers("c:\\TARNO")) << tty.screen().dump();
    tty.send_keys({"Escape"});
    ASSERT_TRUE(shows(14, 24, "Do you want to change it?  y/[n]")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(shows(2, 20, "enter your autoexec.bat commands")) << tty.screen().dump();
    tty.send_keys({"ECHO demo", "Enter"});
    // The prompt on row 6 shows that the command on row 5 has been taken; only then does a lone
    // Enter end the input.
    ASSERT_TRUE(shows(6, 10, "> ")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
    const std::string autoexec_set =
        ":      " + slot.slot_name + "\r\nPATH = c:\\;c:\\DOS;\r\nECHO demo\r\n";
    EXPECT_EQ(folder.read("c/TARNO/sysexec." + suffix), autoexec_set);

    at_slot("F10");
    EXPECT_EQ(run.status(), 0) << tty.screen(true).dump();
    // Searched with the history, as the shell's lines may have scrolled it away. contains() looks
    // at every row, so no shift has to be found.
    EXPECT_TRUE(tty.screen(true).contains(" Configuring system for " + slot.slot_name))
        << tty.screen(true).dump();
    EXPECT_TRUE(tty.screen(true).contains("The demo machine restarts with:"))
        << tty.screen(true).dump();
    EXPECT_EQ(folder.read("c/CONFIG.SYS"), config_set);
    EXPECT_EQ(folder.read("c/AUTOEXEC.BAT"), autoexec_set);
    // Looked at after the run's end, so it covers all three keys.
    EXPECT_EQ(folder.read("tarno.stderr"), "");
}

}  // namespace
}  // namespace tarno::testing
