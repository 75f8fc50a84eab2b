#pragma once
// The host command line of tarno.

#include <optional>
#include <string>
#include <vector>

namespace tarno::app {

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> machine_file;  // --machine PATH, else TARNO_MACHINE
};

struct UsageError {
    std::string message;
};

// Throws UsageError for anything it does not know.
Options parse_options(const std::vector<std::string>& arguments, const char* machine_variable);

inline constexpr const char* usage_line = "usage: tarno [--machine PATH] [--help] [--version] [--]";

}  // namespace tarno::app
