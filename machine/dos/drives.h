#pragma once
// DOS drives mapped to host folders: DOS path parsing and resolution, confined to
// the drive's folder, and the file operations DOS offers on them.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/dos_file.h"
#include "machine/profile.h"

namespace tarno::machine {

struct DosPath;

// A regular file that a DOS path or pattern names.
struct MatchedFile {
    std::string name;                 // the directory entry's name as stored, always a DOS name
    std::string dos_path;             // the directory part as written, then `name`
    std::filesystem::path host_path;  // what the entry leads to
};

class Drives {
public:
    // Checks that every folder exists and that the current directory exists on
    // a mapped drive (ProfileError otherwise).
    Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory);

    // Opens a file named by a DOS path (relative to the current directory).
    // Write creates or empties the file; append creates it when missing and
    // positions at its end. Throws DosFailure.
    std::unique_ptr<DosFile> open(std::string_view dos_path, FileAccess access);

    // The host path of a DOS path, inside its drive's folder. The file need not
    // exist, but its directory must. Throws DosFailure.
    std::filesystem::path resolve(std::string_view dos_path) const;

    // The regular files a DOS path names, in name order: with * or ? in its
    // last name, the entries of its directory that match (an empty directory
    // part is the current directory); otherwise the file itself if it exists.
    // Entries whose names are not DOS names, and links that leave the drive,
    // are never matched. Throws DosFailure: path_not_found for a directory
    // part that leads to no directory, bad_file_name for a name DOS cannot use.
    std::vector<MatchedFile> matching_files(std::string_view dos_path) const;

    // Deletes a file (not a directory; a symbolic link, not what it leads to).
    // Throws DosFailure: file_not_found when it is missing, permission_denied
    // for a file the host does not let us write, like a read-only file on DOS.
    void remove(std::string_view dos_path);
    // Renames a file within its drive, also into another directory; the new
    // name is taken as spelled. A target that exists is access_denied, and is
    // never replaced; a name that differs only in case is the same file, and
    // takes the new spelling. Throws DosFailure.
    void rename(std::string_view from, std::string_view to);

    bool has_drive(char letter) const;
    // Drive number 1 = A:, 3 = C:; 0 = the current drive.
    FreeSpace free_space(int drive_number) const;
    char current_drive() const;
    std::string current_directory() const;  // e.g. C:\TARNO

private:
    // Where a DOS path leads: `entry` is the directory entry the last name
    // stands for, `target` what it is after symbolic links (both inside the
    // drive's folder).
    struct Located {
        std::filesystem::path entry;
        std::filesystem::path target;
        bool exists = false;
        char drive = 'C';
        std::string spelled;  // the last name as the program wrote it
    };
    Located locate(const DosPath& path) const;
    Located locate(std::string_view dos_path) const;
    const DriveProfile* drive(char letter) const;

    std::vector<DriveProfile> drives_;  // folders made canonical
    char current_drive_ = 'C';
    std::vector<std::string> current_path_;  // components below the root, as DOS names
};

}  // namespace tarno::machine
