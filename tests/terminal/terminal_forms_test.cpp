// The screen in each form a terminal can take: 16 colours, 8 colours with bold,
// no colour, and line drawing with ASCII look-alikes instead of Unicode; the
// selected entry is told apart without blink wherever blink may not show.

#include <gtest/gtest.h>

#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

constexpr int blue = 4, bright_white = 15;

struct Form {
    const char* name;
    TarnoStart start;
    const char* corner;  // row 1, column 1
    const char* arrow;   // the up arrow of the legend, row 22, column 40
    int background;      // of the frame: blue, or the default (-1) without colours
    bool underlined;     // the selected entry
    bool reversed;       // cells on blue, without colours
};

void PrintTo(const Form& form, std::ostream* out) {
    *out << form.name;
}

const Form forms[] = {
    {"xterm_256color", {"xterm-256color"}, "\u2554", "\u2191", blue, false, false},
    {"screen_256color", {"screen-256color"}, "\u2554", "\u2191", blue, false, false},
    {"tmux_256color", {"tmux-256color"}, "\u2554", "\u2191", blue, false, false},
    {"linux", {"linux"}, "\u2554", "\u2191", blue, false, false},
    {"xterm_8_colours", {"xterm"}, "\u2554", "\u2191", blue, true, false},
    {"vt100_no_colours", {"vt100"}, "\u2554", "\u2191", -1, true, true},
    {"no_color_variable",
     {"xterm-256color", 80, 25, "NO_COLOR=1"},
     "\u2554",
     "\u2191",
     -1,
     true,
     true},
    {"no_color_empty",
     {"xterm-256color", 80, 25, "NO_COLOR="},
     "\u2554",
     "\u2191",
     blue,
     false,
     false},
    {"no_color_option",
     {"xterm-256color", 80, 25, "", "--no-color"},
     "\u2554",
     "\u2191",
     -1,
     true,
     true},
    {"ascii_option", {"xterm-256color", 80, 25, "", "--ascii"}, "\u250C", "^", blue, false, false},
    {"c_locale", {"xterm-256color", 80, 25, "LC_ALL=C"}, "\u250C", "^", blue, false, false},
};

class TerminalFormTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, TerminalFormTest, ::testing::ValuesIn(forms),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_P(TerminalFormTest, MainMenuShowsTheFrameAndTheSelection) {
    const Form& form = GetParam();
    TarnoRun run([](const TempFolder& c) { c.write("bootmenu.cfg", "Standard\r\nWindows\r\n"); },
                 form.start);
    ASSERT_TRUE(run.wait_for_title()) << run.session().screen().dump();
    run.session().send_keys({"x"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.text(8, 20, 9) == " m a k e ";
    })) << run.session().screen().dump();
    const PaneScreen screen = run.session().screen();
    EXPECT_EQ(screen.text(1, 1, 1), form.corner) << screen.dump();
    EXPECT_EQ(screen.text(22, 40, 1), form.arrow);
    EXPECT_EQ(screen.at(1, 40).background, form.background);
    const PaneCell& selected = screen.at(10, 20);  // "Standard"
    const PaneCell& other = screen.at(11, 20);     // "Windows"
    EXPECT_EQ(screen.text(10, 20, 8), "Standard");
    EXPECT_TRUE(selected.blink);
    EXPECT_EQ(selected.underline, form.underlined);
    EXPECT_FALSE(other.underline);
    EXPECT_FALSE(other.blink);
    EXPECT_EQ(selected.reverse, form.reversed);
    EXPECT_EQ(other.reverse, form.reversed);
    if (form.background == blue) {
        EXPECT_EQ(selected.shown_foreground(), bright_white);
    }
}

// A terminal that is not UTF-8 sends é as the single Latin-1 byte E9; the new
// slot name holds its code page 437 byte 82, shown as a plain e.
TEST(TerminalForms, ALatin1KeyArrivesAsItsCodePage437Character) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TarnoRun run(
        [](const TempFolder& c) {
            c.write("bootmenu.cfg", "Standard\r\n");
            c.write("syscfg.001", "*      Standard\r\n");
            c.write("sysexec.001", ":      Standard\r\n");
        },
        TarnoStart{"xterm-256color", 80, 25, "LC_ALL=C"});
    // F3 acts once the menu has armed it (and dropped the keys typed before).
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"F3", "y", "Enter", "y", "Enter", "Caf"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) { return s.contains("Caf"); }))
        << run.session().screen().dump();
    run.session().send_keys({"-H", "e9"});
    run.session().send_keys({"Enter", "Enter", "Enter"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& s) {
        return s.text(8, 20, 9) == " m a k e " && s.contains("Cafe");
    })) << run.session().screen().dump();
    EXPECT_EQ(run.folder().read("bootmenu.cfg"), "Caf\x82\r\n");
}

}  // namespace
}  // namespace tarno::testing
