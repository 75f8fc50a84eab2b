#pragma once
// 8.3 DOS names and the wildcards * and ? in them: which names DOS accepts, and
// patterns compared and filled the way DOS does (each part padded with blanks,
// * standing for ? up to the part's end).

#include <optional>
#include <string>
#include <string_view>

namespace tarno::machine {

// The two parts of a name, without the dot, as spelled.
struct DosName {
    std::string base;       // 1..8 characters
    std::string extension;  // 0..3 characters
};

// The parts of a valid 8.3 name: 1..8 name characters, optionally a dot and up
// to 3 more, and not a device name. With `wildcards`, * and ? count as name
// characters (characters after a * are ignored, as DOS does). nullopt for a name
// that is not valid.
std::optional<DosName> parse_dos_name(std::string_view name, bool wildcards = false);
bool is_dos_name(std::string_view name);

bool has_wildcards(std::string_view name);

// The device DOS opens for a name whatever its extension ("nul.txt" is NUL), in
// upper case; empty for a name that is no device.
std::string device_name(std::string_view name);

// DOS names compare, and are shown, without regard to the case of ASCII letters.
std::string upper_dos_name(std::string_view name);

// Whether a name matches a pattern: letters without regard to case, ? also
// matching the blank padding, so "*" matches only names without extension.
bool matches(const DosName& pattern, const DosName& name);

// The name that a pattern gives to `source`, as COPY and REN name their targets:
// each ? takes the source's character at its place, other characters stay.
std::string fill_pattern(const DosName& pattern, const DosName& source);

}  // namespace tarno::machine
