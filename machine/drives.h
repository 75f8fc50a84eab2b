#pragma once
// DOS drives mapped to host folders: DOS path parsing and resolution, confined to
// the drive's folder, and the file operations DOS offers on them.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos_file.h"
#include "machine/profile.h"

namespace tarno::machine {

struct FreeSpace {
    int sectors_per_cluster = 0;
    int bytes_per_sector = 0;
    int total_clusters = 0;
    int free_clusters = 0;
};

class Drives {
public:
    // Checks that every folder exists and that the current directory lies on a
    // mapped drive (ProfileError otherwise).
    Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory);

    // Opens a file named by a DOS path (relative to the current directory).
    // Write creates or empties the file; append creates it when missing and
    // positions at its end. Throws DosFailure.
    std::unique_ptr<DosFile> open(std::string_view dos_path, FileAccess access);

    // The host path of a DOS path, inside its drive's folder. The file need not
    // exist, but its directory must. Throws DosFailure.
    std::filesystem::path resolve(std::string_view dos_path) const;

    bool has_drive(char letter) const;
    // Drive number 1 = A:, 3 = C:; 0 = the current drive.
    FreeSpace free_space(int drive_number) const;
    char current_drive() const;
    std::string current_directory() const;  // e.g. C:\TARNO

private:
    const DriveProfile* drive(char letter) const;

    std::vector<DriveProfile> drives_;
    char current_drive_ = 'C';
    std::vector<std::string> current_path_;  // components below the root, as DOS names
};

}  // namespace tarno::machine
