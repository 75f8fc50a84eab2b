// The host command line and the profile check, before any screen is taken.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/headless_run.h"

namespace tarno::testing {
namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and error
};

// `environment`: assignments put before the command, such as "NO_COLOR=1".
Outcome run_tarno(const std::string& arguments, const std::string& environment = "") {
    const std::string command =
        environment + " " + std::string(TARNO_BINARY) + " " + arguments + " 2>&1 </dev/null";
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
    for (const char* part : {"usage: tarno", "--no-color", "--ascii", "F10", "Alt+1",
                             "bootmenu.cfg", "TARNO_MACHINE", "NO_COLOR", "Exit status", "128+n"}) {
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    }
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

// Values of the command line and the profile that hold terminal controls are
// told on standard error with each control as an escape, \x1b for ESC.
TEST(CommandLine, ControlBytesInAMessageAreShownAsEscapes) {
    TempFolder folder;
    folder.write("environment.toml", "[dos]\nenvironment = [\"\\u001b]0;EVIL\\u0007\"]\n");
    folder.write("directory.toml", "[dos]\ncurrent_directory = \"D:\\\\\\u001b[2J\"\n");
    const struct {
        std::string arguments;
        const char* shown;
    } cases[] = {
        {"--machine " + (folder.path() / "environment.toml").string(), "\\x1b]0;EVIL\\x07"},
        {"--machine " + (folder.path() / "directory.toml").string(), "D:\\\\x1b[2J"},
        {"\"$(printf '\\055\\055\\033[2J\\233')\"", "--\\x1b[2J\\x9b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = run_tarno(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find('\x1b'), std::string::npos);
        EXPECT_EQ(outcome.output.find('\x07'), std::string::npos);
    }
}

TEST(CommandLine, BadProfileIsRefusedInOneLineBeforeTheScreen) {
    TempFolder folder;
    folder.write("bad.toml", "[bios]\nfloppy_drives = 9\n");
    const Outcome outcome = run_tarno("--machine " + (folder.path() / "bad.toml").string());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("bad.toml:2:17: bios.floppy_drives:"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
}

TEST(CommandLine, AProfileNamedByTheEnvironmentSaysSo) {
    TempFolder folder;
    folder.write("bad.toml", "[bios]\nfloppy_drives = 9\n");
    const Outcome outcome = run_tarno("", "TARNO_MACHINE=" + (folder.path() / "bad.toml").string());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("bad.toml:2:17: bios.floppy_drives: must be an integer from 1 to "
                                  "4 (the profile named by TARNO_MACHINE)"),
              std::string::npos)
        << outcome.output;
}

TEST(CommandLine, HelpAndVersionFailWhenTheirOutputCannotBeWritten) {
    for (const char* arguments : {"--help", "--version"}) {
        const std::string command = std::string(TARNO_BINARY) + " " + arguments + " >/dev/full";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_NE(WEXITSTATUS(status), 0) << arguments;
    }
}

// Only a regular file of at most 1 MiB is read as a profile: a device that
// never ends, a named pipe nobody writes, a folder, a huge file are refused at
// once, with one line that names the file and why.
TEST(CommandLine, AProfileMustBeASmallRegularFile) {
    TempFolder folder;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    folder.write("huge.toml", std::string((1 << 20) + 1, '#'));
    folder.write("fits.toml", std::string(1 << 20, '#'));
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {fifo, "fifo: is not a regular file"},
        {folder.path().string(), ": is a folder"},
        {(folder.path() / "huge.toml").string(), "huge.toml: is larger than 1 MiB"},
    };
    for (const auto& [path, why] : cases) {
        const Outcome outcome = run_tarno("--machine " + path);
        EXPECT_EQ(outcome.status, 2) << path;
        EXPECT_NE(outcome.output.find(why), std::string::npos) << outcome.output;
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1)
            << outcome.output;
    }
    // A comment of exactly 1 MiB is read, and then there is no terminal.
    const Outcome fits = run_tarno("--machine " + (folder.path() / "fits.toml").string());
    EXPECT_NE(fits.output.find("must both be a terminal"), std::string::npos) << fits.output;
}

}  // namespace
}  // namespace tarno::testing
