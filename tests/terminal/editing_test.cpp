// Configuration editing on a real terminal: F8 makes a slot's new CONFIG.SYS
// set, F3 renames the slot; and a rewrite of the menu file killed at any moment
// never costs a slot name.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "terminal/tarno_run.h"

namespace tarno::testing {
namespace {

// The row of slot n's entry in the main menu.
std::string entry_row(const PaneScreen& screen, int n) {
    return screen.row_text(n <= 10 ? n + 9 : n - 1);
}

bool shows(const PaneScreen& screen, std::string_view text) {
    return screen.contains(text);
}

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
    static void wait_for_text(const TarnoRun& run, std::string_view text) {
        ASSERT_TRUE(run.session().wait_for([text](const PaneScreen& screen) {
            return shows(screen, text);
        })) << text
            << "\n"
            << run.session().screen().dump();
    }
};

TEST_F(EditingTest, NewConfigSetThenRenameTheSlot) {
    TarnoRun run([](const TempFolder& c) {
        c.write("bootmenu.cfg", "Standard\r\nWindows\r\nGames\r\n");
        c.write("sysexec.002", ":      Windows\r\nPATH C:\\WIN\r\n");
    });
    ASSERT_TRUE(run.open_menu()) << run.session().screen().dump();
    run.session().send_keys({"Down", "F8"});
    wait_for_text(run, "Your second selection reads . . .  Windows");
    run.session().send_keys({"n", "Enter"});
    wait_for_text(run, "enter your config.sys parameters");
    run.session().send_keys({"FILES=30", "Enter", "BUFFERS=10", "Enter"});
    wait_for_text(run, "> BUFFERS=10");
    EXPECT_EQ(run.session().screen().text(5, 10, 10), "> FILES=30");
    run.session().send_keys({"Enter"});
    ASSERT_TRUE(run.session().wait_for(menu_shown));
    EXPECT_EQ(run.folder().read("syscfg.002"), "*      Windows\r\nFILES=30\r\nBUFFERS=10\r\n");

    run.session().send_keys({"Down", "F3"});
    wait_for_text(run, "Are You sure you want to reconfigure the Menu?");
    run.session().send_keys({"y", "Enter"});
    wait_for_text(run, "Your second selection reads . . .  Windows");
    run.session().send_keys({"y", "Enter"});
    wait_for_text(run, "\u2192                           \u2190");
    // The arrows edit the name: "Windows 8", back over the 8, insert 9, on past it.
    run.session().send_keys({"Windows 8", "Left", "IC", "9", "Right"});
    wait_for_text(run, "Windows 98");
    EXPECT_EQ(run.session().screen().row_text(11), "");  // slot 2's entry not drawn over it
    run.session().send_keys({"Enter"});
    wait_for_text(run, "This is your old Config.sys file \"syscfg.002\" for rewrite");
    EXPECT_TRUE(shows(run.session().screen(), "BUFFERS=10"));
    run.session().send_keys({"Enter"});
    wait_for_text(run, "This is your old Autoexec.bat file \"sysexec.002\" for rewrite");
    run.session().send_keys({"Enter"});
    ASSERT_TRUE(run.session().wait_for([](const PaneScreen& screen) {
        return menu_shown(screen) && shows(screen, "Windows 98");
    })) << run.session().screen().dump();
    EXPECT_NE(entry_row(run.session().screen(), 2).find("Windows 98"), std::string::npos);
    EXPECT_EQ(run.folder().read("bootmenu.cfg"), "Standard\r\nWindows 98\r\nGames\r\n");
    EXPECT_FALSE(run.folder().exists("bootmenu.tmp"));
    EXPECT_EQ(run.folder().read("templine"), "Windows 98\r\n");
}

// The rewrite is made long by many items past the twentieth, which the menu
// ignores and the rewrite copies; the kill falls anywhere in it, or after it.
TEST_F(EditingTest, KilledDuringTheMenuRewriteTheNextStartFindsEverySlotName) {
    std::string menu;
    for (int n = 1; n <= 20; ++n) menu += "Slot " + std::to_string(n) + "\r\n";
    for (int n = 0; n < 200000; ++n) menu += "extra\r\n";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay_ms(0, 120);
    constexpr int runs = 30;
    for (int attempt = 0; attempt < runs; ++attempt) {
        SCOPED_TRACE(attempt);
        TarnoRun first([&](const TempFolder& c) {
            c.write("bootmenu.cfg", menu);
            c.write("syscfg.001", "*      Slot 1\r\n");
            c.write("sysexec.001", ":      Slot 1\r\n");
        });
        ASSERT_TRUE(first.open_menu()) << first.session().screen().dump();
        // F3, yes, a new name, then no to both reviews: all typed at once.
        first.session().send_keys(
            {"F3", "y", "Enter", "y", "Enter", "Renamed", "Enter", "Enter", "Enter"});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        ASSERT_EQ(kill(first.pid(), SIGKILL), 0);
        ASSERT_TRUE(first.status().has_value());

        TarnoRun next([&](const TempFolder& c) {
            for (const char* name : {"bootmenu.cfg", "bootmenu.tmp", "syscfg.001", "sysexec.001"})
                if (first.folder().exists(name)) c.write(name, first.folder().read(name));
        });
        ASSERT_TRUE(next.open_menu()) << next.session().screen().dump();
        const PaneScreen screen = next.session().screen();
        const std::string first_entry = entry_row(screen, 1);
        EXPECT_TRUE(first_entry.find("Slot 1 ") != std::string::npos ||
                    first_entry.find("Renamed") != std::string::npos)
            << screen.dump();
        for (int n = 2; n <= 20; ++n) {
            EXPECT_NE(entry_row(screen, n).find("Slot " + std::to_string(n)), std::string::npos)
                << n << "\n"
                << screen.dump();
        }
    }
    // Whether a kill fell inside the rewrite is chance; drafts of every length
    // are met by the start-up's own tests.
}

}  // namespace
}  // namespace tarno::testing
