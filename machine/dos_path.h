#pragma once
// DOS path texts: the drive letter, the components between the separators (\ or
// /), and the 8.3 names DOS accepts.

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

// 1..8 name characters, optionally a dot and up to 3 more; not a device name.
bool is_dos_name(std::string_view name);

// DOS names compare without regard to the case of ASCII letters.
std::string upper_dos_name(std::string_view name);

}  // namespace tarno::machine
