// The command interpreter's line parser: words never hold a blank or a tab, and
// a redirection target never holds a '>'.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/command/command_line.h"

namespace {

bool has_separator(const std::string& word) {
    return word.find_first_of(" \t") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarno::machine;
    const CommandLine line =
        parse_command_line(std::string_view(reinterpret_cast<const char*>(data), size));
    if (has_separator(line.name)) std::abort();
    for (const std::string& word : line.parameters)
        if (word.empty() || has_separator(word)) std::abort();
    for (const std::string& word : line.switches)
        if (word.empty() || word[0] != '/' || has_separator(word)) std::abort();
    if (line.redirection && line.redirection->target.find('>') != std::string::npos) std::abort();
    return 0;
}
