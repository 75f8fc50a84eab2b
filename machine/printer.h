#pragma once
// The first parallel printer: its output is appended to a host file.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "machine/host/host_calls.h"

namespace tarno::machine {

class Printer {
public:
    using Milliseconds = std::chrono::milliseconds;
    // How long a printer may stay busy (a named pipe that stays full) before
    // it counts as not answering.
    static constexpr Milliseconds busy_limit{10000};

    // Without a sink the machine has no parallel port: nothing answers.
    explicit Printer(std::optional<std::filesystem::path> sink, HostCalls& host = real_host(),
                     Milliseconds busy_for = busy_limit);
    // Sends bytes to the printer as they are, appending them to the sink
    // (created when missing). A named pipe that is full is waited for as long
    // as its reader takes bytes at least once in `busy_for`. Throws DosFailure:
    // device_timeout when there is no printer port, nobody reads the named
    // pipe, or it stays full for `busy_for`; out_of_paper when the sink has no
    // room; device_fault for any other failure.
    void print(std::string_view bytes);

private:
    std::optional<std::filesystem::path> sink_;
    HostCalls& host_;
    Milliseconds busy_for_;
};

}  // namespace tarno::machine
