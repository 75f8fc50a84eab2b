// --once on a terminal: the command's process group holds the terminal's
// foreground while it runs, so it reads what is typed and gets what the
// terminal sends (Ctrl+C); the pair of before is back when it ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/headless_run.h"
#include "support/switch_sets.h"
#include "terminal/pty_run.h"

namespace tarno::testing {
namespace {

TEST(OnceOnATerminal, TheCommandHasTheTerminal) {
    const struct {
        const char* name;
        const char* command;  // TOML array items
        const char* typed;
        int status;
        const char* read;  // what the command read from the terminal
    } cases[] = {
        {"a line typed", "'sh', '-c', 'touch ready; read line; echo \"$line\" > read.txt'",
         "hello\r", 0, "hello\n"},
        {"Ctrl+C", "'sh', '-c', 'touch ready; exec sleep 60'", "\x03", 128 + SIGINT, ""},
    };
    for (const auto& run_case : cases) {
        SCOPED_TRACE(run_case.name);
        TempFolder c;
        c.write("bootmenu.cfg", "Standard\r\nGames\r\n");
        c.write("syscfg.001", standard_config);
        c.write("sysexec.001", standard_autoexec);
        c.write("syscfg.002", games_config);
        c.write("sysexec.002", games_autoexec);
        c.write("CONFIG.SYS", standard_config);
        c.write("AUTOEXEC.BAT", standard_autoexec);
        c.write("machine.toml", std::string("[drives]\nC = '.'\n[restart]\ncommand = [") +
                                    run_case.command + "]\n");
        PtyRun run(c.path(), c.path() / "machine.toml", {"--once", "Games"});
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!c.exists("ready") && std::chrono::steady_clock::now() < give_up)
            run.read_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(c.exists("ready"));
        run.send(run_case.typed);
        EXPECT_EQ(exit_status(run.wait(std::chrono::seconds(10))), run_case.status) << run.output();
        EXPECT_EQ(c.exists("read.txt") ? c.read("read.txt") : "", run_case.read);
        EXPECT_EQ(c.read("CONFIG.SYS"), standard_config);
        EXPECT_EQ(c.read("AUTOEXEC.BAT"), standard_autoexec);
        EXPECT_TRUE(same_settings(run.settings(), run.settings_at_start()));
    }
}

}  // namespace
}  // namespace tarno::testing
