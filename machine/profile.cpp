/*
 * Reads a TOML profile into a Profile, or builds the built-in one without a file. load_profile
 * reads the bytes and hands them to parse_profile, which checks the nesting, parses the TOML and
 * lets a ProfileReader walk the tables. The reader refuses unknown keys, fills in defaults, and
 * reads the drives before the current directory, which is checked against them. Paths inside a
 * profile are relative to the profile's folder, the profile's own path to the working directory.
 * Refusals are thrown as ProfileError with the file's name and, once there is text to point into,
 * a line and column.
 */
#include "machine/profile/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "machine/dos/dos_error.h"
#include "machine/dos/drives.h"
#include "machine/host/cp437.h"
#include "machine/host/file_descriptor.h"
#include "machine/profile/profile_nesting.h"

namespace tarno::machine {

namespace fs = std::filesystem;

namespace {

// A profile's own dos.environment replaces this list as a whole; the entries are not merged.
const std::vector<std::string> default_environment = {"COMSPEC=C:\\COMMAND.COM",
                                                      "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$p$g"};
// Joined to the profile's folder, or to the working directory on the built-in machine.
constexpr const char* default_printer_file = "lpt1.txt";

// Refuses the empty text too, so that "6." and ".22" are no versions, and signs and spaces, which
// std::stoi would accept. The unsigned char matters: isdigit is undefined for a negative char.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string allowed_list(std::initializer_list<std::string_view> names) {
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

// A profile is a small regular file: anything else (a device, a named pipe, a
// folder) or anything larger is refused before it is read.
constexpr std::size_t largest_profile = 1 << 20;

// Opens `file` but names `shown_name` in its messages, the name as the caller was given it.
std::string read_whole_file(const fs::path& file, const std::string& shown_name) {
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!input.is_open())
        throw ProfileError(shown_name + ": cannot be read: " + std::strerror(errno));
    struct stat status {};
    // Asked of the open descriptor, not of the path, so the file that is checked is the one that
    // is read.
    if (::fstat(input.get(), &status) != 0)
        throw ProfileError(shown_name + ": cannot be read: " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw ProfileError(shown_name + ": is a folder, not a profile");
    if (!S_ISREG(status.st_mode)) throw ProfileError(shown_name + ": is not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > largest_profile)
        throw ProfileError(shown_name + ": is larger than 1 MiB");
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer, sizeof buffer);
        // A signal interrupted the read before it gave anything; it is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw ProfileError(shown_name + ": cannot be read: " + std::strerror(errno));
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        // It may have grown since it was measured.
        if (text.size() > largest_profile)
            throw ProfileError(shown_name + ": is larger than 1 MiB");
    }
    return text;
}

// The DOS path, in capitals as DOS shows it, of a host folder that lies inside
// one of the drives' folders (the deepest mapping wins), or empty.
std::string dos_path_of(const fs::path& folder, const std::vector<DriveProfile>& drives) {
    // With C: on /data/c and D: on /data/c/games, the folder /data/c/games/chess lies in both; D:
    // is deeper, so the result is D:\CHESS.
    std::error_code error;
    // Links are resolved here, as existing_folder does for mapped folders, because the comparison
    // below goes by path elements.
    const fs::path wanted = fs::canonical(folder, error);
    if (error) return {};
    const DriveProfile* best = nullptr;
    std::size_t best_depth = 0;
    for (const DriveProfile& drive : drives) {
        if (!drive.image.empty()) continue;  // no host folder lies inside an image
        // Compares whole elements, so /data/cd does not lie in /data/c. The drive holds the wanted
        // folder when the drive's own elements are used up without a difference.
        const auto [drive_end, wanted_end] =
            std::mismatch(drive.folder.begin(), drive.folder.end(), wanted.begin(), wanted.end());
        const auto depth =
            static_cast<std::size_t>(std::distance(drive.folder.begin(), drive.folder.end()));
        // On equal depth the earlier drive stays, which is the lower letter because read_drives
        // sorts them.
        if (drive_end == drive.folder.end() && (!best || depth > best_depth)) {
            best = &drive;
            best_depth = depth;
        }
    }
    if (!best) return {};
    std::string dos_path = std::string(1, best->letter) + ":";
    const fs::path below = wanted.lexically_relative(best->folder);
    // lexically_relative gives "." for the drive's folder itself; the root needs the backslash
    // that a bare C: lacks.
    if (below == ".") return dos_path + "\\";
    for (const fs::path& part : below) dos_path += "\\" + part.string();
    std::transform(dos_path.begin(), dos_path.end(), dos_path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return dos_path;
}

// "FILE:LINE:COLUMN: ", the form compilers and editors know.
std::string place_of(const std::string& shown_name, const toml::source_position& where) {
    return shown_name + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
           ": ";
}

// In UTF-8 the bytes 80h to BFh continue a character; passing over them turns a count of bytes
// into a count of characters.
bool is_continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset in the profile's text of a place that TOML gives as a line
// and a column of characters.
std::size_t offset_of(std::string_view text, const toml::source_position& where) {
    std::size_t at = 0;
    for (toml::source_index line = 1; line < where.line; ++line) {
        at = text.find('\n', at);
        if (at == std::string_view::npos) return text.size();
        ++at;
    }
    for (toml::source_index column = 1; column < where.column && at < text.size(); ++column) {
        ++at;
        while (at < text.size() && is_continuation_byte(text[at])) ++at;
    }
    return at;
}

// The inverse of offset_of: lines and columns count from 1, and a column is a character, not a
// byte. `offset` must not exceed the text's size, since each byte before it is looked at.
toml::source_position position_at(std::string_view text, std::size_t offset) {
    toml::source_position where{1, 1};
    for (std::size_t at = 0; at < offset; ++at) {
        if (text[at] == '\n') {
            ++where.line;
            where.column = 1;
        } else if (!is_continuation_byte(text[at])) {
            ++where.column;
        }
    }
    return where;
}

// Reads one profile file, refusing anything it does not know with a one-line
// message: "<file>:<line>:<column>: <key>: <what is allowed>".
class ProfileReader {
public:
    // `source` is the profile's text, which the reader's messages point into.
    ProfileReader(std::string shown_name, std::string_view source, fs::path folder,
                  fs::path working_directory)
        : shown_name_(std::move(shown_name)),
          source_(source),
          folder_(std::move(folder)),
          working_directory_(std::move(working_directory)) {}

    Profile read(const toml::table& root) {
        // Set before any check, because fail looks up its position through root_.
        root_ = &root;
        Profile profile;
        profile.folder = folder_;
        profile.dos.environment = default_environment;
        profile.printer_file = folder_ / default_printer_file;
        // Unknown names are refused before anything is read, so a misspelt table cannot pass for a
        // missing one and leave the defaults in force.
        check_keys(root, "", {"drives", "dos", "bios", "ems", "printer", "restart"});
        if (const toml::table* drives = section(root, "drives")) {
            read_drives(*drives, profile);
        } else {
            // As on the built-in machine: drive C: is the working directory.
            profile.drives.push_back(DriveProfile{'C', working_directory_, std::nullopt});
        }
        // Reached by a [drives] table without entries; a missing table has already given drive C:.
        if (profile.drives.empty())
            fail("drives", "at least one drive must be mapped, e.g. C = \"c\"");
        const toml::table* dos = section(root, "dos");
        if (dos) read_dos(*dos, profile.dos);
        // Runs without a [dos] table too, and only after the drives are read: a given directory is
        // looked up on them, a missing one derived from them.
        read_current_directory(dos, profile);
        if (const toml::table* bios = section(root, "bios")) read_bios(*bios, profile.bios);
        if (const toml::table* ems = section(root, "ems")) profile.ems = read_ems(*ems);
        if (const toml::table* printer = section(root, "printer")) read_printer(*printer, profile);
        if (const toml::table* restart = section(root, "restart"))
            read_restart(*restart, profile.restart_command);
        return profile;
    }

private:
    // The message stands at the key, or at the nearest table around it that is
    // there (a key that is missing).
    [[noreturn]] void fail(std::string_view key, std::string_view what) const {
        fail_at(position_of(key), key, what);
    }

    // Where a key stands in the file, or the table that holds it when the key
    // is missing.
    toml::source_position position_of(std::string_view key) const {
        // Drops the last part of the key until something is found: a missing bios.memory_kb is
        // reported at the bios table, a missing table at 1:1.
        std::string_view path = key;
        toml::source_position where{1, 1};
        for (;;) {
            const toml::node_view<const toml::node> node = root_->at_path(path);
            // A node without a recorded source position is passed over like a missing one.
            if (node && node.node()->source().begin) {
                where = node.node()->source().begin;
                break;
            }
            const std::size_t dot = path.rfind('.');
            if (dot == std::string_view::npos) break;
            path = path.substr(0, dot);
        }
        return where;
    }

    [[noreturn]] void fail_at(const toml::source_position& where, std::string_view key,
                              std::string_view what) const {
        throw ProfileError(place_of(shown_name_, where) + std::string(key) + ": " +
                           std::string(what));
    }

    // A string value as DOS holds it, in code page 437. A character that the
    // code page lacks is refused where it stands in the file, or at the
    // string's start when it is written as an escape.
    std::string in_code_page_437(const toml::node& value, std::string_view key) const {
        // `value` must be a string node; the caller checks that first.
        const Cp437Text converted = cp437_text(value.as_string()->get());
        if (!converted.refused_at) return converted.bytes;
        std::string character;
        append_utf8(character, converted.refused);
        const toml::source_region& region = value.source();
        toml::source_position where = region.begin;
        const std::size_t begin = offset_of(source_, region.begin);
        // The search stays within this string's own source, so the same character in an earlier
        // comment or value is not blamed. The max keeps the unsigned length from wrapping below
        // zero.
        const std::size_t end = std::max(begin, offset_of(source_, region.end));
        const std::size_t found = source_.substr(begin, end - begin).find(character);
        if (found != std::string_view::npos) where = position_at(source_, begin + found);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(converted.refused));
        fail_at(where, key,
                character + " (" + code + ") is not in code page 437, the character set of DOS");
    }

    // Builds the dotted key that messages show and position_of takes apart: "bios" and "video"
    // give bios.video, while an empty prefix leaves the key alone.
    static std::string join(std::string_view prefix, std::string_view key) {
        return prefix.empty() ? std::string(key) : std::string(prefix) + "." + std::string(key);
    }

    // Throws at the first key found that is not in `allowed`. An empty prefix means the root,
    // whose entries the message calls tables.
    void check_keys(const toml::table& table, std::string_view prefix,
                    std::initializer_list<std::string_view> allowed) const {
        for (const auto& [key, node] : table) {
            if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end())
                fail(join(prefix, key.str()),
                     (prefix.empty() ? "unknown table (allowed: " : "unknown key (allowed: ") +
                         allowed_list(allowed) + ")");
        }
    }

    // A null result means that the table is missing and the caller keeps its defaults; a name that
    // holds something else, as in `bios = 3`, is refused.
    const toml::table* section(const toml::table& root, std::string_view name) const {
        const toml::node* node = root.get(name);
        if (!node) return nullptr;
        if (!node->is_table()) fail(name, "must be a table ([" + std::string(name) + "])");
        return node->as_table();
    }

    // Gives no value when the key is missing, so that the caller can choose the default; both
    // bounds are themselves allowed.
    std::optional<int> integer(const toml::table& table, std::string_view prefix,
                               std::string_view key, int lowest, int highest) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        // value_exact converts nothing: 640.0 or "640" is refused like a number out of range.
        const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
        if (!value || *value < lowest || *value > highest)
            fail(join(prefix, key), "must be an integer from " + std::to_string(lowest) + " to " +
                                        std::to_string(highest));
        return static_cast<int>(*value);
    }

    // Takes only true and false; 0 and 1 are integers in TOML and are refused.
    std::optional<bool> boolean(const toml::table& table, std::string_view prefix,
                                std::string_view key) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        if (!node->is_boolean()) fail(join(prefix, key), "must be true or false");
        return node->as_boolean()->get();
    }

    std::optional<std::string> text(const toml::table& table, std::string_view prefix,
                                    std::string_view key, std::string_view what) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        // An empty string is refused with the same message as a wrong type, so a result that has a
        // value is never empty.
        if (!node->is_string() || node->as_string()->get().empty()) fail(join(prefix, key), what);
        return node->as_string()->get();
    }

    // One of two words; true for the first.
    std::optional<bool> choice(const toml::table& table, std::string_view prefix,
                               std::string_view key, std::string_view first,
                               std::string_view second) const {
        // Built first because text() needs the same message for a value that is no string.
        const std::string what =
            "must be \"" + std::string(first) + "\" or \"" + std::string(second) + "\"";
        const std::optional<std::string> word = text(table, prefix, key, what);
        if (!word) return std::nullopt;
        // Case matters: "Color" is not "color".
        if (*word != first && *word != second) fail(join(prefix, key), what);
        return *word == first;
    }

    // Unlike text(), this lets empty strings and an empty list through; read_restart judges those
    // itself.
    std::optional<std::vector<std::string>> texts(const toml::table& table, std::string_view prefix,
                                                  std::string_view key,
                                                  std::string_view what) const {
        const toml::node* node = table.get(key);
        if (!node) return std::nullopt;
        if (!node->is_array()) fail(join(prefix, key), what);
        std::vector<std::string> items;
        for (const toml::node& item : *node->as_array()) {
            if (!item.is_string()) fail(join(prefix, key), what);
            items.push_back(item.as_string()->get());
        }
        return items;
    }

    // Returns the version as text, checked but not taken apart, or `default_version`, which is not
    // checked here.
    std::string version(const toml::table& table, std::string_view prefix, std::string_view key,
                        std::string default_version, int major_digits, int minor_digits) const {
        const std::string what =
            minor_digits == 2 ? "must be a version such as \"6.22\" (digits, a point, two digits)"
                              : "must be a version such as \"4.0\" (a digit, a point, a digit)";
        const std::optional<std::string> given = text(table, prefix, key, what);
        if (!given) return default_version;
        if (!parse_version(*given, major_digits, minor_digits)) fail(join(prefix, key), what);
        return *given;
    }

    fs::path existing_folder(std::string_view key, const std::string& given) const {
        // An absolute `given` replaces folder_ altogether, as joining paths with / does. Dots are
        // removed textually, before any link is followed.
        const fs::path folder = (folder_ / given).lexically_normal();
        // With an error code, a folder that cannot be examined is reported like a missing one
        // instead of throwing a filesystem error.
        std::error_code error;
        if (!fs::is_directory(folder, error))
            fail(key, "folder " + folder.string() + " does not exist");
        // Stored with its links resolved, the form that dos_path_of compares.
        return fs::canonical(folder);
    }

    void read_drives(const toml::table& drives, Profile& profile) const {
        for (const auto& [key, node] : drives) {
            const std::string name = join("drives", key.str());
            const std::string_view letter_text = key.str();
            // The size is tested first, so an empty quoted key is refused without a look at its
            // first character.
            if (letter_text.size() != 1 ||
                !std::isalpha(static_cast<unsigned char>(letter_text[0])))
                fail(name, "must be a drive letter from A to Z");
            DriveProfile drive;
            drive.letter =
                static_cast<char>(std::toupper(static_cast<unsigned char>(letter_text[0])));
            // TOML sees c and C as two keys, but in capitals they are one drive, so the parser's
            // own refusal of repeated keys is not enough.
            for (const DriveProfile& mapped : profile.drives) {
                if (mapped.letter == drive.letter)
                    fail(name, "drive " + std::string(1, drive.letter) + ": is mapped twice");
            }
            // The short form C = "c" gives just the folder; a table can add the free-space numbers
            // or name an image instead.
            if (node.is_string()) {
                const std::string& path = node.as_string()->get();
                if (path.empty()) fail(name, "must name the drive's folder");
                drive.folder = existing_folder(name, path);
            } else if (node.is_table()) {
                read_drive_table(*node.as_table(), name, drive);
            } else {
                fail(name, "must be a folder (a string) or a table with path or image");
            }
            profile.drives.push_back(drive);
        }
        // No two letters are equal here, so the result does not depend on the order in which the
        // keys came.
        std::sort(profile.drives.begin(), profile.drives.end(),
                  [](const DriveProfile& a, const DriveProfile& b) { return a.letter < b.letter; });
    }

    // A drive that is a FAT image: here only a file that can hold one. The
    // machine opens, locks and checks it, once for the run.
    void read_image_drive(const toml::table& table, const std::string& name,
                          DriveProfile& drive) const {
        // With an image the folder keys count as unknown: a drive with both `image` and `path` is
        // refused here.
        check_keys(table, name, {"image", "partition"});
        const std::optional<std::string> image =
            text(table, name, "image", "must name the drive's image file (a string)");
        if (!image || image->empty())
            fail(join(name, "image"), "must name the drive's image file (a string)");
        const std::string key = join(name, "image");
        // A non-empty image path is what marks the drive as an image; dos_path_of and
        // read_current_directory test for it.
        drive.image = (folder_ / *image).lexically_normal();
        drive.image_name = *image;
        // Stays without a value when the profile names no partition.
        drive.partition = integer(table, name, "partition", 1, 255);
        std::error_code error;
        // Links are followed, so a link to a regular file passes. The tests below go from missing
        // to folder to other kinds, so that each gets its own message.
        const fs::file_status status = fs::status(drive.image, error);
        if (!fs::exists(status)) fail(key, "image " + drive.image.string() + " does not exist");
        if (fs::is_directory(status))
            fail(key, drive.image.string() +
                          " is a folder: give it as the drive's path, not as an image");
        if (!fs::is_regular_file(status))
            fail(key, drive.image.string() + " is not a file that can hold a disk image");
        drive.image = fs::canonical(drive.image);
        // The start of a fail_at message without its last colon, such as pc.toml:3:5:
        // drives.D.image. It is kept as text because the drive outlives the parsed tree that the
        // position comes from.
        drive.image_key = place_of(shown_name_, position_of(key)) + key;
    }

    void read_drive_table(const toml::table& table, const std::string& name,
                          DriveProfile& drive) const {
        // The presence of `image` alone decides the kind of drive; its value is checked in
        // read_image_drive.
        if (table.contains("image")) {
            read_image_drive(table, name, drive);
            return;
        }
        check_keys(
            table, name,
            {"path", "bytes_per_sector", "sectors_per_cluster", "total_clusters", "free_clusters"});
        const std::optional<std::string> path =
            text(table, name, "path", "must name the drive's folder (a string)");
        if (!path) fail(join(name, "path"), "missing: the drive's folder (a string)");
        drive.folder = existing_folder(join(name, "path"), *path);
        // FFFFh in the sectors-per-cluster answer means "no such drive".
        const std::optional<int> bytes = integer(table, name, "bytes_per_sector", 1, 65535);
        const std::optional<int> sectors = integer(table, name, "sectors_per_cluster", 1, 65534);
        const std::optional<int> total = integer(table, name, "total_clusters", 0, 65535);
        const std::optional<int> free = integer(table, name, "free_clusters", 0, 65535);
        // Each has_value() counts as 0 or 1, so `given` is the number of keys that are there.
        const int given =
            bytes.has_value() + sectors.has_value() + total.has_value() + free.has_value();
        // Without numbers from the profile, free_space is left as it is.
        if (given == 0) return;
        if (given != 4)
            fail(name,
                 "give all four of bytes_per_sector, sectors_per_cluster, total_clusters and "
                 "free_clusters, or none");
        // All four have values from here on, so they can be read without a test. Equal numbers are
        // allowed: a disk with every cluster free.
        if (*free > *total) fail(join(name, "free_clusters"), "must not exceed total_clusters");
        drive.free_space = FreeSpace{*bytes, *sectors, *total, *free};
    }

    void read_dos(const toml::table& dos, DosProfile& profile) const {
        // current_directory is accepted here but read later by read_current_directory, which needs
        // the drives.
        check_keys(dos, "dos", {"version", "current_directory", "environment", "tree"});
        profile.version = version(dos, "dos", "version", profile.version, 2, 2);
        // Without the key, the default environment that read() has put in stays.
        if (const toml::node* environment = dos.get("environment"))
            profile.environment = read_environment(*environment);
        if (auto tree = boolean(dos, "dos", "tree")) profile.tree = *tree;
    }

    std::vector<std::string> read_environment(const toml::node& list) const {
        constexpr std::string_view key = "dos.environment";
        const std::string what = "must be a list of \"NAME=value\" strings";
        if (!list.is_array()) fail(key, what);
        std::vector<std::string> environment;
        for (const toml::node& item : *list.as_array()) {
            if (!item.is_string()) fail(key, what);
            const std::string& entry = item.as_string()->get();
            // The first equals sign ends the name: "A=b=c" and "A=" are accepted, "=b" and "A" are
            // not.
            const std::size_t equals = entry.find('=');
            if (equals == 0 || equals == std::string::npos)
                fail(key, what + " (not \"" + entry + "\")");
            // Stored in code page 437, while the message above shows the entry as the profile has
            // it.
            environment.push_back(in_code_page_437(item, key));
        }
        return environment;
    }

    // The current directory as given, or the DOS path of the working directory;
    // either way a folder that exists on a mapped drive.
    void read_current_directory(const toml::table* dos, Profile& profile) const {
        constexpr std::string_view key = "dos.current_directory";
        const std::string what = "must be a full DOS path such as 'C:\\TARNO'";
        std::optional<std::string> given;
        if (dos) given = text(*dos, "dos", "current_directory", what);
        std::string path;
        // A given path needs at least a letter, a colon and a backslash: "C:\" passes, "C:" and
        // "TARNO" do not. The size is tested first because the tests after it index the path.
        if (given) {
            path = *given;
            if (path.size() < 3 || path[1] != ':' || path[2] != '\\' ||
                !std::isalpha(static_cast<unsigned char>(path[0])))
                fail(key, what);
        } else {
            // Empty when the working directory lies in none of the mapped folders or cannot be
            // resolved.
            path = dos_path_of(working_directory_, profile.drives);
            if (path.empty())
                fail(key, "not set, and the working directory " + working_directory_.string() +
                              " lies on no mapped drive");
        }
        // The path may be given in lower case, but the letters of the mapped drives are capitals.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        const auto mapped =
            std::find_if(profile.drives.begin(), profile.drives.end(),
                         [letter](const DriveProfile& drive) { return drive.letter == letter; });
        if (mapped == profile.drives.end()) fail(key, path + " lies on no mapped drive");
        // Stored without a change of case, and before the folder check, because an image drive
        // returns early and still needs it.
        profile.dos.current_directory = path;
        // On an image, the machine's drives check it when they open the image.
        if (!mapped->image.empty()) return;
        // A temporary set with just this one drive is enough to look the folder up.
        try {
            // Resolved from the drive's root, so that this check, not the
            // drives' own, names the key.
            const Drives drives({*mapped}, std::string(1, letter) + ":\\");
            if (!drives.is_directory(path)) fail(key, "folder " + path + " does not exist");
        } catch (const DosFailure& failure) {
            // A path that breaks the naming rules gets its own message; other DOS failures are
            // reported as a missing folder.
            fail(key, failure.error == DosError::bad_file_name
                          ? path + " is not a DOS path (names are 8.3 DOS names)"
                          : "folder " + path + " does not exist");
        }
    }

    void read_bios(const toml::table& bios, BiosProfile& profile) const {
        check_keys(bios, "bios",
                   {"memory_kb", "floppy_drives", "hard_disks", "parallel_ports", "serial_ports",
                    "game_port", "video", "keyboard"});
        // A missing key keeps the default already in the profile. The limits fit what
        // build_bios_data_area stores: floppies less one in two bits, serial ports in three,
        // parallel ports in two, hard disks in a byte.
        profile.memory_kb = integer(bios, "bios", "memory_kb", 16, 640).value_or(profile.memory_kb);
        profile.floppy_drives =
            integer(bios, "bios", "floppy_drives", 1, 4).value_or(profile.floppy_drives);
        profile.hard_disks =
            integer(bios, "bios", "hard_disks", 0, 255).value_or(profile.hard_disks);
        profile.parallel_ports =
            integer(bios, "bios", "parallel_ports", 0, 3).value_or(profile.parallel_ports);
        profile.serial_ports =
            integer(bios, "bios", "serial_ports", 0, 7).value_or(profile.serial_ports);
        profile.game_port = boolean(bios, "bios", "game_port").value_or(profile.game_port);
        // choice() is true for its first word, so "color" clears `monochrome`; without the key the
        // default stays.
        if (auto color = choice(bios, "bios", "video", "color", "monochrome"))
            profile.monochrome = !*color;
        if (auto enhanced = choice(bios, "bios", "keyboard", "enhanced", "standard"))
            profile.enhanced_keyboard = *enhanced;
    }

    EmsProfile read_ems(const toml::table& ems) const {
        check_keys(ems, "ems", {"version", "status", "total_pages", "raw_page_paragraphs"});
        // Starts from the defaults of EmsProfile, so an [ems] table without entries still gives a
        // complete one.
        EmsProfile profile;
        profile.version = version(ems, "ems", "version", profile.version, 1, 1);
        // Limited to one byte because the driver answers the status in AH.
        profile.status = integer(ems, "ems", "status", 0, 255).value_or(profile.status);
        profile.total_pages =
            integer(ems, "ems", "total_pages", 0, 65535).value_or(profile.total_pages);
        profile.raw_page_paragraphs = integer(ems, "ems", "raw_page_paragraphs", 0, 65535)
                                          .value_or(profile.raw_page_paragraphs);
        return profile;
    }

    void read_printer(const toml::table& printer, Profile& profile) const {
        check_keys(printer, "printer", {"file"});
        const std::optional<std::string> file =
            text(printer, "printer", "file", "must name the file that receives LPT1 output");
        // A [printer] table without the key keeps the default file that read() has set.
        if (!file) return;
        profile.printer_file = (folder_ / *file).lexically_normal();
        // The file itself need not exist, since Printer creates it when it prints; only its folder
        // must be there.
        std::error_code error;
        if (!fs::is_directory(profile.printer_file.parent_path(), error))
            fail("printer.file",
                 "folder " + profile.printer_file.parent_path().string() + " does not exist");
        if (fs::is_directory(profile.printer_file, error))
            fail("printer.file", profile.printer_file.string() + " is a folder, not a file");
    }

    void read_restart(const toml::table& restart, std::vector<std::string>& command) const {
        check_keys(restart, "restart", {"command"});
        const std::string what = "must be a list of strings: the program, then its arguments";
        if (auto given = texts(restart, "restart", "command", what)) {
            // An empty list is accepted and gives an empty command; a list with entries must start
            // with a program's name.
            if (!given->empty() && given->front().empty())
                fail("restart.command", "the first string must name a program");
            // A host program's name and arguments end at a NUL: the rest would
            // be dropped without a word.
            for (const toml::node& item : *restart.get("command")->as_array()) {
                // Goes through the nodes again, not through `given`, because the message needs the
                // place of the string itself.
                if (item.as_string()->get().find('\0') != std::string::npos)
                    fail_at(item.source().begin, "restart.command",
                            "a string holds a NUL character (\\u0000), which no program or "
                            "argument can take");
            }
            command = std::move(*given);
        }
    }

    // The file name as it was given, used for messages only.
    std::string shown_name_;
    // Only a view: the text must outlive the reader.
    std::string_view source_;
    // Not owned. read() sets it and fail() needs it, so no check may run before that.
    const toml::table* root_ = nullptr;
    // The base of the relative paths in the profile.
    fs::path folder_;
    // Becomes drive C: without a [drives] table, and gives the current directory when none is set.
    fs::path working_directory_;
};

}  // namespace

// Takes up to `major_digits` digits before the point but exactly `minor_digits` after it. With 2
// and 2, "6.22" gives 6 and 22, while "6.2" and "123.45" give nothing.
std::optional<VersionNumber> parse_version(std::string_view text, int major_digits,
                                           int minor_digits) {
    // Splits at the first point, so "6.2.2" leaves "2.2" as the second part, which is not all
    // digits.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return std::nullopt;
    const std::string_view major = text.substr(0, point);
    const std::string_view minor = text.substr(point + 1);
    if (!all_digits(major) || !all_digits(minor) ||
        major.size() > static_cast<std::size_t>(major_digits) ||
        minor.size() != static_cast<std::size_t>(minor_digits))
        return std::nullopt;
    // Both parts are non-empty and digits only, and the one or two digits that the reader asks for
    // are far below an int's limit, so stoi does not throw.
    return VersionNumber{std::stoi(std::string(major)), std::stoi(std::string(minor))};
}

// The throwing form of parse_version, for callers that cannot go on without the numbers. The
// exception is not a ProfileError, as there is no place in a file to name.
VersionNumber checked_version(const std::string& text, int major_digits, int minor_digits) {
    const std::optional<VersionNumber> version = parse_version(text, major_digits, minor_digits);
    if (!version) throw std::invalid_argument("malformed version in the profile: " + text);
    return *version;
}

// Gives the same drive C: and environment that read() falls back on, but looks at nothing on the
// host.
Profile default_profile(const std::filesystem::path& working_directory) {
    Profile profile;
    profile.drives.push_back(DriveProfile{'C', working_directory, std::nullopt});
    // The root of the only drive, whatever the working directory is called.
    profile.dos.current_directory = "C:\\";
    profile.dos.environment = default_environment;
    profile.printer_file = working_directory / default_printer_file;
    profile.folder = working_directory;
    return profile;
}

Profile load_profile(const std::filesystem::path& file,
                     const std::filesystem::path& working_directory) {
    // An absolute `file` ignores the working directory. Only opening uses this path; messages keep
    // the name as given.
    const fs::path absolute_file = (working_directory / file).lexically_normal();
    // The text is a temporary that lasts until parse_profile has returned, which is as long as the
    // reader's view of it is used.
    return parse_profile(read_whole_file(absolute_file, file.string()), file, working_directory);
}

Profile parse_profile(std::string_view text, const std::filesystem::path& file,
                      const std::filesystem::path& working_directory) {
    const std::string shown_name = file.string();
    const fs::path absolute_file = (working_directory / file).lexically_normal();
    // Measured on the raw text, so a profile that nests too deep is refused before toml::parse
    // works on it.
    if (const std::optional<NestingPlace> deep = too_deep_nesting(text)) {
        throw ProfileError(shown_name + ":" + std::to_string(deep->line) + ":" +
                           std::to_string(deep->column) + ": nests deeper than " +
                           std::to_string(deepest_profile_nesting) +
                           " levels of tables, keys, arrays and inline tables");
    }
    toml::table root;
    try {
        root = toml::parse(text, shown_name);
    } catch (const toml::parse_error& error) {
        // The parser's own error is turned into a ProfileError of the same form as the reader's,
        // so callers meet one type for bad syntax and bad values.
        const toml::source_position where = error.source().begin;
        std::string description(error.description());
        std::replace(description.begin(), description.end(), '\n', ' ');  // one line
        throw ProfileError(place_of(shown_name, where) + description);
    }
    // Refers to `text` and `root`, which both last until read() has returned. The folder of the
    // file becomes the base of the relative paths in it.
    ProfileReader reader(shown_name, text, absolute_file.parent_path(), working_directory);
    return reader.read(root);
}

}  // namespace tarno::machine
