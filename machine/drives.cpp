/*
 * Turns DOS paths into host paths below the mapped folders, and answers for drive space. A path
 * goes through parse, which cuts the text without checking names, then through resolve, which
 * picks the drive, applies the current directory and the dot entries, and walks the host folders
 * one component at a time, matching names without regard to case. open hands the resulting path to
 * HostFile. The constructor sets the drives, current drive and current directory, and nothing here
 * changes them afterwards.
 */
#include "machine/drives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>

#include "machine/dos_error.h"
#include "machine/host_file.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper_text(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// Takes an unsigned char so that bytes from 128 up do not arrive negative, which std::isalnum may
// not be given.
bool is_name_character(unsigned char c) {
    if (c >= 128 || std::isalnum(c)) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A valid 8.3 name: 1..8 name characters, optionally a dot and 0..3 more.
bool is_dos_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (extension.find('.') != std::string_view::npos) return false;
    return std::all_of(base.begin(), base.end(), is_name_character) &&
           std::all_of(extension.begin(), extension.end(), is_name_character);
}

struct ParsedPath {
    char drive;
    bool absolute;
    std::vector<std::string> components;
};

// Only the drive letter is checked here; resolve checks the names. Empty text gives the current
// drive with no components, which resolve turns into the current directory.
ParsedPath parse(std::string_view dos_path, char current_drive) {
    ParsedPath parsed{current_drive, false, {}};
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(dos_path[0])))
            throw DosFailure(DosError::bad_file_name);
        parsed.drive = upper(dos_path[0]);
        dos_path.remove_prefix(2);
    }
    if (!dos_path.empty() && (dos_path.front() == '\\' || dos_path.front() == '/')) {
        parsed.absolute = true;
    }
    std::size_t start = 0;
    while (start <= dos_path.size()) {
        std::size_t end = dos_path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = dos_path.size();
        const std::string_view part = dos_path.substr(start, end - start);
        if (!part.empty()) parsed.components.emplace_back(part);
        start = end + 1;
    }
    return parsed;
}

// The entry of `folder` whose name matches `name` without regard to case.
std::optional<fs::path> find_entry(const fs::path& folder, std::string_view name) {
    const std::string wanted = upper_text(name);
    std::error_code error;
    // An error ends the search like a plain miss, so a folder that cannot be read looks the same
    // as one without the name.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (upper_text(it->path().filename().string()) == wanted) return it->path();
    }
    return std::nullopt;
}

}  // namespace

Drives::Drives(const std::vector<DriveProfile>& drives, const std::string& current_directory)
    : drives_(drives) {
    for (const DriveProfile& mapping : drives_) {
        if (!fs::is_directory(mapping.folder))
            throw ProfileError("drive " + std::string(1, mapping.letter) + ": folder " +
                               mapping.folder.string() + " does not exist");
    }
    // Only the drive is checked; a missing current directory shows later, as path_not_found when a
    // file below it is resolved. Text without a letter means drive C.
    const ParsedPath parsed = parse(current_directory, 'C');
    if (!drive(parsed.drive))
        throw ProfileError("current directory " + current_directory + " lies on no mapped drive");
    current_drive_ = parsed.drive;
    for (const std::string& part : parsed.components) {
        if (part == "..") {
            if (!current_path_.empty()) current_path_.pop_back();
        } else if (part != ".") {
            current_path_.push_back(upper_text(part));
        }
    }
}

// Upper-cases the letter asked for but compares the mapping's letter as stored, so the profile
// must hold capitals. The pointer leads into drives_ and must not outlive this object.
const DriveProfile* Drives::drive(char letter) const {
    for (const DriveProfile& mapping : drives_) {
        if (mapping.letter == upper(letter)) return &mapping;
    }
    return nullptr;
}

bool Drives::has_drive(char letter) const { return drive(letter) != nullptr; }

char Drives::current_drive() const { return current_drive_; }

std::string Drives::current_directory() const {
    std::string text = std::string(1, current_drive_) + ":\\";
    for (std::size_t i = 0; i < current_path_.size(); ++i) {
        if (i > 0) text += '\\';
        text += current_path_[i];
    }
    return text;
}

fs::path Drives::resolve(std::string_view dos_path) const {
    const ParsedPath parsed = parse(dos_path, current_drive_);
    const DriveProfile* mapping = drive(parsed.drive);
    if (!mapping) throw DosFailure(DosError::path_not_found);
    std::vector<std::string> components;
    // One current directory is kept, not one per drive: with C:\TARNO current, "X" becomes
    // TARNO\X, while "A:X" starts at the root of A:.
    if (!parsed.absolute && parsed.drive == current_drive_) components = current_path_;
    for (const std::string& part : parsed.components) {
        // Applied to the list before the host is looked at, so in "A\..\B" the folder A need not
        // exist.
        if (part == "..") {
            if (!components.empty()) components.pop_back();  // stops at the root, as on DOS
        } else if (part != ".") {
            if (!is_dos_name(part)) throw DosFailure(DosError::bad_file_name);
            components.push_back(part);
        }
    }
    if (components.empty()) return mapping->folder;
    fs::path host = mapping->folder;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        if (auto found = find_entry(host, components[i])) {
            host = *found;
        } else if (last) {
            // A missing last name is kept as written, which lets open create the file.
            host /= components[i];
        } else {
            throw DosFailure(DosError::path_not_found);
        }
        // Without this, FILE\X could come back as a path below a plain file.
        if (!last && !fs::is_directory(host)) throw DosFailure(DosError::path_not_found);
    }
    return host;
}

std::unique_ptr<DosFile> Drives::open(std::string_view dos_path, FileAccess access) {
    return std::make_unique<HostFile>(resolve(dos_path), access);
}

FreeSpace Drives::free_space(int drive_number) const {
    const char letter = drive_number == 0 ? current_drive_ : static_cast<char>('A' + drive_number - 1);
    const DriveProfile* mapping = drive(letter);
    // An unmapped drive, like a failed statvfs below, is answered with all zeros rather than an
    // exception.
    if (!mapping) return FreeSpace{};
    if (mapping->free_space) {
        const FixedFreeSpace& fixed = *mapping->free_space;
        return FreeSpace{fixed.sectors_per_cluster, fixed.bytes_per_sector, fixed.total_clusters,
                         fixed.free_clusters};
    }
    struct statvfs status {};
    if (::statvfs(mapping->folder.c_str(), &status) != 0) return FreeSpace{};
    // Scale the host's figures into 16-bit cluster counts of 512-byte sectors.
    const unsigned long long total = static_cast<unsigned long long>(status.f_blocks) * status.f_frsize;
    // Counts the blocks open to unprivileged users, not all free ones, and widens before
    // multiplying so that large disks do not overflow.
    const unsigned long long available = static_cast<unsigned long long>(status.f_bavail) * status.f_frsize;
    int sectors_per_cluster = 1;
    // Doubles the cluster until the total fits 16 bits. 100 GiB is 209715200 sectors, so it stops
    // at 4096 sectors per cluster, giving 51200 clusters of 2 MiB. It goes no further than 32768
    // sectors, so from 1 TiB up the total is capped at 65535.
    while (total / (512ull * sectors_per_cluster) > 65535 && sectors_per_cluster < 32768)
        sectors_per_cluster *= 2;
    const unsigned long long cluster = 512ull * sectors_per_cluster;
    return FreeSpace{sectors_per_cluster, 512,
                     static_cast<int>(std::min<unsigned long long>(total / cluster, 65535)),
                     static_cast<int>(std::min<unsigned long long>(available / cluster, 65535))};
}

}  // namespace tarno::machine
