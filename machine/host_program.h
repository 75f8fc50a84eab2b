#pragma once
// Becoming a host program after the run (the restart command of the profile).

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

}  // namespace tarno::machine
