// F9 then F7 on a real terminal: the catalogue of drive C:, two paths picked
// into a new AUTOEXEC.BAT set with two typed lines, and F10 booting it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

void prepare_machine(const TempFolder& c) {
    c.write("bootmenu.cfg", "Standard\r\nWindows\r\n");
    c.write("syscfg.001", "*      Standard\r\nFILES=20\r\n");
    c.write("CONFIG.SYS", "*      Windows\r\n");
    std::filesystem::create_directories(c.path() / "DOS");
    std::filesystem::create_directories(c.path() / "UTIL");
}

// The path the picker offers, alone on row 12.
std::function<bool(const PaneScreen&)> offers(const std::string& path) {
    // The path is captured by value because the returned function outlives the parameter.
    return [path](const PaneScreen& screen) {
        const std::string row = screen.row_text(12);
        // The size test must come first: on a shorter row the subtraction would wrap round and
        // substr would throw. The last test wants only blanks before the path: in a row of 20
        // characters, "c:\\DOS" has to begin at index 20 - 6 = 14.
        return row.size() >= path.size() && row.substr(row.size() - path.size()) == path &&
               row.find_first_not_of(' ') == row.size() - path.size();
    };
}

TEST(PathCatalogueTerminal, ScanPickTwoPathsTypeTwoLinesThenBoot) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    TarnoRun run(prepare_machine);
    const TmuxSession& tty = run.session();
    ASSERT_TRUE(run.wait_for_title()) << tty.screen().dump();
    tty.send_keys({"x"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();

    tty.send_keys({"F9"});
    ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) {
        return s.text(12, 20, 43) == "How many logical hard drives do you have ? ";
    })) << tty.screen().dump();
    tty.send_keys({"1", "Enter"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
    EXPECT_EQ(run.folder().read("paths.cfg"), "c:\\\r\nc:\\DOS\r\nc:\\UTIL\r\n");

    tty.send_keys({"F7"});
    // Enter takes a path and Space passes over it, which is why c:\DOS is absent from the PATH
    // line below. Each key waits for its own path to be offered, so none can answer the wrong one.
    for (const auto& [path, key] : {std::pair{"c:\\", "Enter"}, std::pair{"c:\\DOS", "Space"},
                                    std::pair{"c:\\UTIL", "Enter"}}) {
        ASSERT_TRUE(tty.wait_for(offers(path))) << tty.screen().dump();
        tty.send_keys({key});
    }
    ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) {
        return s.contains("Do you want to change it?  y/[n]");
    })) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) {
        return s.text(2, 20, 32) == "enter your autoexec.bat commands";
    })) << tty.screen().dump();
    tty.send_keys({"PROMPT $p$g", "Enter", "ECHO ready", "Enter"});
    // A new prompt on row 7 shows that both lines were taken; the empty line sent next ends the
    // entry.
    ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) { return s.text(7, 10, 2) == "> "; }))
        << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
    const std::string set_file =
        ":      Standard\r\nPATH = c:\\;;c:\\UTIL;\r\nPROMPT $p$g\r\nECHO ready\r\n";
    EXPECT_EQ(run.folder().read("sysexec.001"), set_file);
    // The working files have to be gone by the time the menu is back.
    EXPECT_FALSE(run.folder().exists("tempbat"));
    EXPECT_FALSE(run.folder().exists("templine"));

    tty.send_keys({"F10"});
    EXPECT_EQ(run.status(), 0);
    EXPECT_EQ(run.folder().read("autoexec.bat"), set_file);
    EXPECT_EQ(run.folder().read("CONFIG.SYS"), "*      Standard\r\nFILES=20\r\n");
}

}  // namespace
}  // namespace tarno::testing
