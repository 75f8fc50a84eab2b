// A user's own machine as the guide makes it, on a real terminal: --init from
// a DOSBox-style folder (no CONFIG.SYS), slot 2 named and filled with F8 and
// F7, renamed with F3, booted with F10; then the next start leaves with F1.
// No step stops with the fatal error report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

class FirstMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

// What DOSBox users have: a folder whose c/ is mounted as C:, and the
// guide's first command in it.
void make_machine(const TempFolder& folder) {
    fs::create_directories(folder.path() / "dos" / "c" / "DOS");
    folder.write("dos/c/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    const std::string command = "cd '" + (folder.path() / "dos").string() + "' && " + TARNO_BINARY +
                                " --init . --drive C=c > ../init.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << folder.read("init.out");
}

TEST_F(FirstMachineTest, InitThenSlotTwoMadeRenamedAndBooted) {
    const TarnoStart start{.arguments = "--machine dos/machine.toml"};
    TarnoRun run(make_machine, start);
    EXPECT_NE(run.folder().read("init.out").find(" --machine ./machine.toml\n"), std::string::npos)
        << run.folder().read("init.out");
    const TmuxSession& tty = run.session();
    const auto shows = [&tty](int row, int column, const std::string& text) {
        return tty.wait_for([&](const PaneScreen& s) {
            return s.text(row, column, static_cast<int>(text.size())) == text;
        });
    };
    // Every function ends with slot 1 selected: Down selects slot 2 again.
    const auto on_slot_two = [&](const std::string& key) {
        ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
        tty.send_keys({"Down"});
        ASSERT_TRUE(tty.wait_for([](const PaneScreen& s) { return s.at(11, 7).blink; }))
            << tty.screen().dump();
        tty.send_keys({key});
    };
    ASSERT_TRUE(run.open_menu()) << tty.screen().dump();
    EXPECT_EQ(tty.screen().text(10, 20, 8), "As found");

    // F8 names the slot and writes its CONFIG.SYS set.
    on_slot_two("F8");
    ASSERT_TRUE(shows(10, 10, "Your second selection reads")) << tty.screen().dump();
    tty.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows(15, 24, "add reconfiguration between the arrows")) << tty.screen().dump();
    tty.send_keys({"Games", "Enter"});
    ASSERT_TRUE(shows(2, 20, "enter your config.sys parameters")) << tty.screen().dump();
    tty.send_keys({"FILES=30", "Enter"});
    ASSERT_TRUE(shows(5, 10, "> FILES=30")) << tty.screen().dump();
    tty.send_keys({"Enter"});

    // F7 keeps the name and writes the AUTOEXEC.BAT set, its PATH picked
    // from the catalogue --init made.
    on_slot_two("F7");
    ASSERT_TRUE(shows(8, 21, "enter")) << tty.screen().dump();
    tty.send_keys({"Space"});  // skips the root: its separator stays
    ASSERT_TRUE(shows(12, 37, "c:\\DOS")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(shows(12, 36, "c:\\TARNO")) << tty.screen().dump();
    tty.send_keys({"Escape"});
    ASSERT_TRUE(shows(14, 24, "Do you want to change it?  y/[n]")) << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(shows(2, 20, "enter your autoexec.bat commands")) << tty.screen().dump();
    tty.send_keys({"ECHO games", "Enter"});
    ASSERT_TRUE(shows(6, 10, "> ")) << tty.screen().dump();
    tty.send_keys({"Enter"});

    // F3 renames the slot, now that both its sets exist.
    on_slot_two("F3");
    ASSERT_TRUE(shows(12, 16, " Are You sure you want to reconfigure the Menu? "))
        << tty.screen().dump();
    tty.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows(10, 44, " Games ")) << tty.screen().dump();
    tty.send_keys({"y", "Enter"});
    ASSERT_TRUE(shows(15, 24, "add reconfiguration between the arrows")) << tty.screen().dump();
    tty.send_keys({"Arcade", "Enter"});
    ASSERT_TRUE(shows(1, 1, "This is your old Config.sys file \"syscfg.002\""))
        << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(shows(1, 1, "This is your old Autoexec.bat file \"sysexec.002\""))
        << tty.screen().dump();
    tty.send_keys({"Enter"});
    ASSERT_TRUE(tty.wait_for(menu_shown)) << tty.screen().dump();
    ASSERT_TRUE(shows(11, 20, "Arcade")) << tty.screen().dump();

    // F10 puts slot 2's sets in place; without a restart command it ends.
    on_slot_two("F10");
    EXPECT_EQ(run.status(), 0) << tty.screen(true).dump();
    EXPECT_TRUE(tty.screen(true).contains(" Configuring system for Arcade"));
    EXPECT_EQ(run.folder().read("tarno.stderr"), "");
    EXPECT_EQ(run.folder().read("dos/c/CONFIG.SYS"), "*      Games\r\nFILES=30\r\n");
    EXPECT_EQ(run.folder().read("dos/c/AUTOEXEC.BAT"),
              ":      Games\r\nPATH = ;c:\\DOS;\r\nECHO games\r\n");

    // The next start leaves with F1, showing the configuration in force.
    TarnoRun next(
        [&run](const TempFolder& folder) {
            fs::copy(run.folder().path() / "dos", folder.path() / "dos",
                     fs::copy_options::recursive);
        },
        start);
    ASSERT_TRUE(next.open_menu()) << next.session().screen().dump();
    EXPECT_EQ(next.session().screen().text(11, 20, 6), "Arcade");
    next.session().send_keys({"F1"});
    EXPECT_EQ(next.status(), 0) << next.session().screen(true).dump();
    EXPECT_TRUE(next.session().screen(true).contains("The current configuration level is for:"));
    EXPECT_TRUE(next.session().screen(true).contains("*      Games"));
    EXPECT_EQ(next.folder().read("tarno.stderr"), "");
}

}  // namespace
}  // namespace tarno::testing
