/*
 * Checks and splits 8.3 names, then compares or fills patterns one character position at a time.
 * parse_dos_name cuts a name at its dot into a DosName, the form that matches and fill_pattern
 * work on. The parts keep the caller's spelling, and case is folded when names are compared, not
 * when they are parsed. The functions share no state.
 */
#include "machine/dos/dos_name.h"

#include <algorithm>
#include <array>

namespace tarno::machine {

namespace {

constexpr std::size_t base_length = 8;
constexpr std::size_t extension_length = 3;

bool is_name_character(char c) {
    // char may be signed, and a byte from 128 up would then be negative and fail the next test.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 128) return true;  // code page 437 letters
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One part of a name, checked; a * becomes ? up to the part's length.
std::optional<std::string> parse_part(std::string_view part, std::size_t length, bool wildcards) {
    std::string out;
    for (const char c : part) {
        if (wildcards && c == '*') {
            // Without this test the resize would cut a part that is too long and accept it:
            // "ABCDEFGHI*" has nine characters before the star.
            if (out.size() > length) return std::nullopt;
            out.resize(length, '?');
            return out;
        }
        if (!(is_name_character(c) || (wildcards && c == '?'))) return std::nullopt;
        out += c;
    }
    if (out.size() > length) return std::nullopt;
    return out;
}

// A part padded with blanks to its full length, as DOS compares names.
std::string padded(const std::string& part, std::size_t length) {
    std::string out = part;
    out.resize(length, ' ');
    return out;
}

bool part_matches(const std::string& pattern, const std::string& name, std::size_t length) {
    const std::string p = padded(pattern, length);
    const std::string n = padded(name, length);
    for (std::size_t i = 0; i < length; ++i) {
        // The pattern "A?" matches "A", where ? meets a blank, but not "ABC", where the pattern's
        // own padding meets C.
        if (p[i] != '?' && upper(p[i]) != upper(n[i])) return false;
    }
    return true;
}

std::string fill_part(const std::string& pattern, const std::string& source, std::size_t length) {
    const std::string s = padded(source, length);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i] == '?' ? s[i] : pattern[i];
        if (c != ' ') out += c;
    }
    return out;
}

}  // namespace

std::string upper_dos_name(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string device_name(std::string_view name) {
    constexpr std::array<std::string_view, 12> devices = {
        "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
        "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3",
    };
    const std::string base = upper_dos_name(name.substr(0, name.find('.')));
    return std::find(devices.begin(), devices.end(), base) != devices.end() ? base : "";
}

std::optional<DosName> parse_dos_name(std::string_view name, bool wildcards) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // An empty base rules out "", ".TXT", "." and "..", and a second dot rules out "A.B.C".
    // "NAME." passes with an empty extension.
    if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
    auto parsed_base = parse_part(base, base_length, wildcards);
    auto parsed_extension = parse_part(extension, extension_length, wildcards);
    if (!parsed_base || !parsed_extension) return std::nullopt;
    // DOS opens the device whatever the extension, so a file of that name could
    // never be reached.
    if (!device_name(*parsed_base).empty()) return std::nullopt;
    return DosName{*parsed_base, *parsed_extension};
}

bool is_dos_name(std::string_view name) {
    return parse_dos_name(name).has_value();
}

bool matches(const DosName& pattern, const DosName& name) {
    return part_matches(pattern.base, name.base, base_length) &&
           part_matches(pattern.extension, name.extension, extension_length);
}

std::string fill_pattern(const DosName& pattern, const DosName& source) {
    std::string name = fill_part(pattern.base, source.base, base_length);
    const std::string extension = fill_part(pattern.extension, source.extension, extension_length);
    // An empty extension adds no dot. The pattern "*.BAK" gives "A.BAK" for "A.TXT".
    if (!extension.empty()) name += '.' + extension;
    return name;
}

}  // namespace tarno::machine
