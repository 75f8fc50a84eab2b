#pragma once
// The first parallel printer: its output is appended to a host file.

#include <filesystem>
#include <string_view>

namespace tarno::machine {

class Printer {
public:
    explicit Printer(std::filesystem::path sink);
    // Sends bytes to the printer as they are. Throws DosFailure (device fault)
    // when the sink cannot be written.
    void print(std::string_view bytes);

private:
    std::filesystem::path sink_;
};

}  // namespace tarno::machine
