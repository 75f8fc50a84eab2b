#pragma once
// The profile of a new machine, as `tarno --init` writes it: its drives, the
// program directory as the current directory, and commented examples of a
// restart command for the usual emulators. Also the host look-ups and the
// write that making one needs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::machine {

struct NewDrive {
    char letter = 'C';             // upper case
    std::filesystem::path folder;  // absolute: the drive's folder, or its image
    bool image = false;            // a FAT disk image rather than a folder
};

// The profile's TOML text. A drive folder or image inside `profile_folder` is
// written relative to it, any other as an absolute path.
std::string new_profile_text(const std::filesystem::path& profile_folder,
                             const std::vector<NewDrive>& drives,
                             std::string_view current_directory);

enum class HostPathKind { missing, folder, regular_file, other };
// What a host path names, links followed.
HostPathKind host_path_kind(const std::filesystem::path& path);

// Writes a file that must not exist yet, with its folder and the folders above
// as needed: whole or not at all, and never over a file that has the name,
// even one that appears meanwhile. Throws std::runtime_error with a message
// that names the file.
void create_new_file(const std::filesystem::path& file, std::string_view text);

}  // namespace tarno::machine
