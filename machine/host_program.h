#pragma once
// Starting a host program after the run (the restart command of the profile).

#include <filesystem>
#include <string>
#include <vector>

namespace tarno::machine {

// Runs the program (looked up in PATH) with its arguments directly, never
// through a shell, in `working_directory`, with tarno's standard streams, and
// waits for it. Returns false, with one line on standard error, when it cannot
// be started; how it ends is its own business.
bool run_host_program(const std::vector<std::string>& command,
                      const std::filesystem::path& working_directory);

}  // namespace tarno::machine
