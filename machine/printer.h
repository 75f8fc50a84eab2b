#pragma once
// The first parallel printer: its output is appended to a host file.

#include <filesystem>
#include <optional>
#include <string_view>

#include "machine/host_calls.h"

namespace tarno::machine {

class Printer {
public:
    // Without a sink the machine has no parallel port: nothing answers.
    explicit Printer(std::optional<std::filesystem::path> sink, HostCalls& host = real_host());
    // Sends bytes to the printer as they are, appending them to the sink
    // (created when missing). Throws DosFailure: device_timeout when there is
    // no printer port or the sink is a named pipe that takes nothing (nobody
    // reads it, or it is full), out_of_paper when the sink has no room,
    // device_fault for any other failure.
    void print(std::string_view bytes);

private:
    std::optional<std::filesystem::path> sink_;
    HostCalls& host_;
};

}  // namespace tarno::machine
