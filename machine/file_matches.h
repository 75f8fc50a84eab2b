#pragma once
// The files that a DOS file name on a command line stands for, wildcards
// expanded in its directory.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "machine/drives.h"

namespace tarno::machine {

struct MatchedFile {
    std::string dos_path;  // the directory part as written, then the name as stored
    std::filesystem::path host_path;
};

// The directory part of an argument ("c:\dos\", "c:", or empty) and its last name.
struct FileArgument {
    std::string directory;
    std::string name;
};
FileArgument split_file_argument(std::string_view argument);

// A name inside a directory part: "c:" + "x" is "c:x", "dos" + "x" is "dos\x".
std::string inside(std::string_view directory, std::string_view name);

// The regular files an argument names, in name order: with * or ? in its last
// name, those of its directory that match, otherwise the file itself if it
// exists. Entries whose names are not DOS names are never matched. Throws
// DosFailure for a directory part that does not lead anywhere or a name that is
// not valid.
std::vector<MatchedFile> matching_files(const Drives& drives, std::string_view argument);

}  // namespace tarno::machine
