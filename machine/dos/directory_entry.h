#pragma once
// What listings and matches of a drive's directories give, whichever kind the
// drive is.

#include <string>

namespace tarno::machine {

// A regular file that a DOS path or pattern names.
struct MatchedFile {
    std::string name;      // the directory entry's name as stored, always a DOS name
    std::string dos_path;  // the directory part as written, then `name`
};

// An entry of a directory listing.
struct DirectoryEntry {
    std::string name;  // as stored, always a DOS name
    bool is_directory = false;
};

}  // namespace tarno::machine
