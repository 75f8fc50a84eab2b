/*
 * Runs become_host_program in a forked child, since a successful call replaces the calling process
 * and would take the test runner with it. The child's standard error goes to a file, and the
 * parent waits for the child before it reads that file and the exit status. The tests check a
 * command that starts, arguments full of shell characters, and commands that cannot start, where
 * the call must return after writing one line.
 */
#include "machine/host/host_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/headless_run.h"

namespace tarno::machine {
namespace {

// What a child process that tries to become the command ends with: its exit
// status (99 when the call returned) and what it wrote on standard error.
struct Became {
    int status = -1;
    std::string error;
};

// The output folder is separate from the working directory, so the captured stderr.txt never mixes
// with files the command makes.
Became become_in_child(const std::vector<std::string>& command,
                       const std::filesystem::path& working_directory,
                       const testing::TempFolder& output) {
    const std::string error_file = (output.path() / "stderr.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        const int error = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(error, STDERR_FILENO);
        become_host_program(command, working_directory);
        // Reached only when the call returned. _exit skips the exit handlers and stdio buffers
        // copied from the test runner, which exit would run and flush a second time.
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which matches neither 99 nor a
    // status expected here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.read("stderr.txt")};
}

TEST(HostProgram, BecomesTheProgramInTheWorkingDirectoryWithItsStatus) {
    testing::TempFolder folder;
    testing::TempFolder output;
    const Became became =
        become_in_child({"sh", "-c", "pwd > where.txt; exit 7"}, folder.path(), output);
    EXPECT_EQ(became.status, 7);
    EXPECT_EQ(became.error, "");
    // pwd ends its line with a newline, which the substr drops. The expected path is canonical
    // because the temporary folder may lie behind a symbolic link that pwd shows resolved.
    EXPECT_EQ(std::filesystem::path(
                  folder.read("where.txt").substr(0, folder.read("where.txt").size() - 1)),
              std::filesystem::canonical(folder.path()));
}

TEST(HostProgram, ArgumentsReachTheProgramUntouchedByAnyShell) {
    testing::TempFolder folder;
    testing::TempFolder output;
    // touch makes one file per argument, so the file names show what arrived. A shell would have
    // split the first argument at the semicolon and made b, and run the substitution and made c.
    EXPECT_EQ(
        become_in_child({"touch", "a; touch b", "$(touch c)", "*"}, folder.path(), output).status,
        0);
    EXPECT_TRUE(folder.exists("a; touch b"));
    EXPECT_TRUE(folder.exists("$(touch c)"));
    EXPECT_TRUE(folder.exists("*"));
    EXPECT_FALSE(folder.exists("b"));
    EXPECT_FALSE(folder.exists("c"));
}

struct Unstartable {
    const char* name;
    std::vector<std::string> command;
    std::string working_directory;  // below a temporary folder
    std::string message;            // after "tarno: cannot start restart command "
};

void PrintTo(const Unstartable& c, std::ostream* out) {
    *out << c.name;
}

class UnstartableTest : public ::testing::TestWithParam<Unstartable> {};

TEST_P(UnstartableTest, ReturnsAfterOneLine) {
    testing::TempFolder folder;
    testing::TempFolder output;
    const std::filesystem::path where = folder.path() / GetParam().working_directory;
    const Became became = become_in_child(GetParam().command, where, output);
    EXPECT_EQ(became.status, 99);
    std::string message = GetParam().message;
    // The temporary path is known only at run time, so a message carries %s in its place; the 2 is
    // the length of that mark.
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, where.string());
    EXPECT_EQ(became.error, "tarno: cannot start restart command " + message + "\n");
}

// Each name becomes part of a test's name, so it must be unique and keep to letters, digits and
// underscores. The folder "gone" is never created, which makes entering it fail before "true" can
// start.
INSTANTIATE_TEST_SUITE_P(
    Commands, UnstartableTest,
    ::testing::Values(Unstartable{"missing_program",
                                  {"tarno-no-such-program", "x"},
                                  ".",
                                  "'tarno-no-such-program': No such file or directory"},
                      Unstartable{"missing_path",
                                  {"./no/such/file"},
                                  ".",
                                  "'./no/such/file': No such file or directory"},
                      Unstartable{"missing_working_directory",
                                  {"true"},
                                  "gone",
                                  "'true': cannot enter %s: No such file or directory"},
                      Unstartable{"empty", {}, ".", "'': no program named"}),
    [](const ::testing::TestParamInfo<Unstartable>& tested) { return tested.param.name; });

}  // namespace
}  // namespace tarno::machine
