/*
 * Splits a DOS path text into drive, root flag and components, checking the names on the way. It
 * works on the text alone: no drive or file is looked up, and ".." stays in the list unapplied.
 * parse_dos_path strips the drive letter first, then cuts at either separator and passes parts
 * other than the dot entries to is_dos_name, which also refuses the reserved device names.
 */
#include "machine/dos_path.h"

#include <algorithm>
#include <array>

#include "machine/dos_error.h"

namespace tarno::machine {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_name_character(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128) return true;  // code page 437 letters
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// DOS opens these devices whatever the extension; a file of that name could
// never be reached on DOS, so it is refused.
bool is_device_name(std::string_view base) {
    constexpr std::array<std::string_view, 12> devices = {
        "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
        "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3",
    };
    const std::string wanted = upper_dos_name(base);
    return std::find(devices.begin(), devices.end(), wanted) != devices.end();
}

}  // namespace

std::string upper_dos_name(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

bool is_dos_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // An empty extension passes, so "NAME." is valid; in "A.B.C" the extension is "B.C", which
    // fails below because a dot is no name character.
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (!std::all_of(base.begin(), base.end(), is_name_character) ||
        !std::all_of(extension.begin(), extension.end(), is_name_character))
        return false;
    return !is_device_name(base);
}

DosPath parse_dos_path(std::string_view text) {
    DosPath path;
    if (text.size() >= 2 && text[1] == ':') {
        const char letter = upper(text[0]);
        if (letter < 'A' || letter > 'Z') throw DosFailure(DosError::bad_file_name);
        path.drive = letter;
        text.remove_prefix(2);
    }
    // "C:" alone is accepted, with no components and not absolute; a text with neither drive nor
    // path is refused.
    if (text.empty() && !path.drive) throw DosFailure(DosError::bad_file_name);
    path.absolute = !text.empty() && (text.front() == '\\' || text.front() == '/');
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        // Moves past the separator, or past the end after the last part, which ends the loop;
        // doubled and trailing separators give empty parts, which are skipped.
        start = end + 1;
        if (part.empty()) continue;
        // Tested before is_dos_name, which would refuse both for their empty base.
        if (part == "." || part == "..") {
            path.components.emplace_back(part);
            continue;
        }
        if (!is_dos_name(part)) throw DosFailure(DosError::bad_file_name);
        if (part.back() == '.') part.remove_suffix(1);  // "NAME." is NAME
        path.components.emplace_back(part);
    }
    return path;
}

}  // namespace tarno::machine
