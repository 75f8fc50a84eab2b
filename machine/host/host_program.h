#pragma once
// Becoming a host program after the run (the restart command of the profile).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarno::machine {

// Replaces this process with the program (looked up in PATH), run with its
// arguments directly, never through a shell, in `working_directory`, with
// tarno's standard streams; its exit status is then tarno's. Returns only when
// it cannot be started, after one line on standard error.
void become_host_program(const std::vector<std::string>& command,
                         const std::filesystem::path& working_directory);

// Starts the program as become_host_program does, but in a child process that
// leads a new process group of its own, and returns the child's id (the
// group's). The group gets the terminal's foreground where this process had
// it; what the group's processes leave running when they end becomes this
// process's child (a subreaper), for ScriptSignals::wait_for_process_group.
// A program that cannot be started is told by the child in one line on
// standard error, and the child ends with status 127. Returns -1, after one
// line, when no child can be made.
pid_t start_host_program(const std::vector<std::string>& command,
                         const std::filesystem::path& working_directory);

}  // namespace tarno::machine
