#pragma once
// The machine profile: what the virtual PC is made of. Read from a TOML file, or
// the built-in default machine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::machine {

// What the free-space call answers for a drive; all zero when it has no answer.
struct FreeSpace {
    int bytes_per_sector = 0;
    int sectors_per_cluster = 0;
    int total_clusters = 0;
    int free_clusters = 0;
};

struct DriveProfile {
    DriveProfile() = default;
    // A folder drive.
    DriveProfile(char drive_letter, std::filesystem::path drive_folder,
                 std::optional<FreeSpace> fixed_space)
        : letter(drive_letter), folder(std::move(drive_folder)), free_space(fixed_space) {}

    char letter = 'C';                    // upper case
    std::filesystem::path folder;         // absolute; empty for an image
    std::optional<FreeSpace> free_space;  // fixed answers, instead of the host file system's
    // A drive that is a FAT image instead of a folder.
    std::filesystem::path image;  // absolute
    std::string image_name;       // as the profile names it, for messages
    std::string image_key;        // "FILE:LINE:COLUMN: drives.C.image", for messages
    std::optional<int> partition;
};

struct DosProfile {
    std::string version = "6.22";   // major, a point, two digits
    std::string current_directory;  // a full DOS path such as C:\TARNO
    std::vector<std::string> environment;
    bool tree = true;
};

struct BiosProfile {
    int memory_kb = 640;
    int floppy_drives = 2;
    int hard_disks = 1;
    int parallel_ports = 1;
    int serial_ports = 2;
    bool game_port = false;
    bool monochrome = false;
    bool enhanced_keyboard = true;
};

struct EmsProfile {
    std::string version = "4.0";  // one digit, a point, one digit
    int status = 0;               // 0 functional, else the status byte of every call
    int total_pages = 2048;
    int raw_page_paragraphs = 1024;
};

struct Profile {
    std::vector<DriveProfile> drives;
    DosProfile dos;
    BiosProfile bios;
    std::optional<EmsProfile> ems;
    std::filesystem::path printer_file;  // absolute
    std::vector<std::string> restart_command;
    // The profile's folder (the working directory for the built-in machine);
    // the restart command runs there.
    std::filesystem::path folder;
};

struct VersionNumber {
    int major = 0;
    int minor = 0;
};

// "6.22" with two minor digits gives {6, 22}; "4.0" with one gives {4, 0}.
// Empty unless the text is 1 to `major_digits` digits, a point and exactly
// `minor_digits` digits.
std::optional<VersionNumber> parse_version(std::string_view text, int major_digits,
                                           int minor_digits);
// parse_version for a version the profile reader has let through; throws
// std::invalid_argument for one that is malformed all the same.
VersionNumber checked_version(const std::string& text, int major_digits, int minor_digits);

// A profile that cannot be used; the message names the file, the key and what is
// allowed.
struct ProfileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The built-in machine: drive C: and the current directory C:\ are the working
// directory.
Profile default_profile(const std::filesystem::path& working_directory);

// Reads and checks a profile file. Relative paths are relative to its folder.
Profile load_profile(const std::filesystem::path& file,
                     const std::filesystem::path& working_directory);
// Reads and checks a profile's text as if it were in `file`, which need not
// exist yet (a profile about to be written).
Profile parse_profile(std::string_view text, const std::filesystem::path& file,
                      const std::filesystem::path& working_directory);

}  // namespace tarno::machine
