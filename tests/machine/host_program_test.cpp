#include "machine/host_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/headless_run.h"

namespace tarno::machine {
namespace {

TEST(HostProgram, RunsInTheWorkingDirectoryAndWaits) {
    testing::TempFolder folder;
    EXPECT_TRUE(run_host_program({"sh", "-c", "sleep 0.1; echo made > out.txt"}, folder.path()));
    EXPECT_EQ(folder.read("out.txt"), "made\n");
}

TEST(HostProgram, ArgumentsReachTheProgramUntouchedByAnyShell) {
    testing::TempFolder folder;
    EXPECT_TRUE(run_host_program({"touch", "a; touch b", "$(touch c)", "*"}, folder.path()));
    EXPECT_TRUE(folder.exists("a; touch b"));
    EXPECT_TRUE(folder.exists("$(touch c)"));
    EXPECT_TRUE(folder.exists("*"));
    EXPECT_FALSE(folder.exists("b"));
    EXPECT_FALSE(folder.exists("c"));
}

TEST(HostProgram, AProgramThatFailsWasStillStarted) {
    testing::TempFolder folder;
    EXPECT_TRUE(run_host_program({"false"}, folder.path()));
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

TEST_P(UnstartableTest, FailsWithOneLine) {
    testing::TempFolder folder;
    const std::filesystem::path where = folder.path() / GetParam().working_directory;
    ::testing::internal::CaptureStderr();
    const bool started = run_host_program(GetParam().command, where);
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    std::string message = GetParam().message;
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, where.string());
    EXPECT_EQ(error, "tarno: cannot start restart command " + message + "\n");
}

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
    [](const ::testing::TestParamInfo<Unstartable>& info) { return info.param.name; });

}  // namespace
}  // namespace tarno::machine
