#pragma once
// The bytes of a host file, all of them ("" for a file that cannot be read).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarno::testing {

// Through the file's buffer, not istreambuf_iterator: gcc's -Wnull-dereference
// flags a null in libstdc++'s inlined streambuf that the iterator never reaches.
inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

}  // namespace tarno::testing
