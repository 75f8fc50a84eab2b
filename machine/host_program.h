#pragma once
// Starting a host program after the run (the restart command of the profile).

#include <string>
#include <vector>

namespace tarno::machine {

// Runs the program with its arguments directly, never through a shell, and
// waits for it. Returns false, with a line on standard error, when it cannot be
// started.
bool run_host_program(const std::vector<std::string>& command);

}  // namespace tarno::machine
