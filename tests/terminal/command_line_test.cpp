// The host command line and the profile check, before any screen is taken.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/headless_run.h"

namespace tarno::testing {
namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and error
};

Outcome run_tarno(const std::string& arguments) {
    const std::string command = std::string(TARNO_BINARY) + " " + arguments + " 2>&1 </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
    const Outcome help = run_tarno("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: tarno"), std::string::npos);
    const Outcome version = run_tarno("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "tarno 4.1\n");
}

TEST(CommandLine, UnknownArgumentsAreRefusedWithTheUsageLine) {
    for (const char* arguments : {"--bogus", "extra", "--machine"}) {
        const Outcome outcome = run_tarno(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_NE(outcome.output.find("usage: tarno [--machine PATH]"), std::string::npos)
            << outcome.output;
    }
}

TEST(CommandLine, BadProfileIsRefusedInOneLineBeforeTheScreen) {
    TempFolder folder;
    folder.write("bad.toml", "[bios]\nfloppy_drives = 9\n");
    const Outcome outcome = run_tarno("--machine " + (folder.path() / "bad.toml").string());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("bad.toml: bios.floppy_drives:"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
}

}  // namespace
}  // namespace tarno::testing
