#pragma once
// DOS path texts: the drive letter, the components between the separators (\ or
// /), each an 8.3 DOS name, and the cut between a path's directory and its last
// name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::machine {

struct DosPath {
    std::optional<char> drive;  // upper case; none: the current drive
    bool absolute = false;      // starts at the drive's root
    // "." and ".." as written; every other component is a valid 8.3 name, as
    // spelled, without a trailing dot.
    std::vector<std::string> components;
};

// Throws DosFailure(bad_file_name) for a text DOS cannot use as a path.
DosPath parse_dos_path(std::string_view text);

// A path text cut after its last separator or drive colon, as written:
// "c:\dos\x" is "c:\dos\" and "x", "c:x" is "c:" and "x", "x" is "" and "x".
struct PathParts {
    std::string directory;
    std::string name;
};
PathParts split_dos_path(std::string_view text);

// A name inside a directory part: "c:" and "x" make "c:x", "dos" and "x" make
// "dos\x", "" and "x" make "x".
std::string inside(std::string_view directory, std::string_view name);

}  // namespace tarno::machine
