#pragma once
// The normal end of the program (end_program): files are closed, the screen is
// left as it is. Caught in main().

#include <exception>

namespace tarno::console {

struct ProgramEnd : std::exception {
    const char* what() const noexcept override { return "program end"; }
};

// Ctrl+C or Ctrl+Break during a line entry.
struct BreakKey : std::exception {
    const char* what() const noexcept override { return "break"; }
};

}  // namespace tarno::console
