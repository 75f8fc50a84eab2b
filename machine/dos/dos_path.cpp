/*
 * Breaks a path text into drive, absolute flag and components, and cuts or joins texts at the last
 * name. parse_dos_path rejects wildcards because is_dos_name does, so a pattern has to be cut off
 * with split_dos_path first. The cut checks nothing, and inside puts its two halves together again
 * unchanged.
 */
#include "machine/dos/dos_path.h"

#include "machine/dos/dos_error.h"
#include "machine/dos/dos_name.h"

namespace tarno::machine {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool has_drive(std::string_view text) {
    return text.size() >= 2 && text[1] == ':';
}

}  // namespace

DosPath parse_dos_path(std::string_view text) {
    DosPath path;
    if (has_drive(text)) {
        const char letter = upper_dos_name(text.substr(0, 1)).front();
        if (letter < 'A' || letter > 'Z') throw DosFailure(DosError::bad_file_name);
        path.drive = letter;
        text.remove_prefix(2);
    }
    // "C:" alone is accepted: it has no components and is not absolute.
    if (text.empty() && !path.drive) throw DosFailure(DosError::bad_file_name);
    path.absolute = !text.empty() && is_separator(text.front());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing separators yield empty parts, so "\A\\B\" gives just A and
        // B.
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

PathParts split_dos_path(std::string_view text) {
    std::size_t cut = text.find_last_of("\\/");
    if (cut == std::string_view::npos && has_drive(text)) cut = 1;
    if (cut == std::string_view::npos) return PathParts{"", std::string(text)};
    return PathParts{std::string(text.substr(0, cut + 1)), std::string(text.substr(cut + 1))};
}

std::string inside(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // A backslash after "c:" would turn a path relative to the drive's current directory into one
    // from its root.
    if (!path.empty() && !is_separator(path.back()) && path.back() != ':') path += '\\';
    return path + std::string(name);
}

}  // namespace tarno::machine
