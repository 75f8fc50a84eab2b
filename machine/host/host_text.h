#pragma once
// Texts between the PC's code page 437 and the host's locale, for what tarno
// prints on standard output and takes from its command line.

#include <optional>
#include <string>
#include <string_view>

namespace tarno::machine {

// Takes the character set of the environment's locale (LC_ALL, LC_CTYPE, LANG)
// for the conversions below; until then, and where the locale names none,
// texts are UTF-8.
void use_host_locale();

// A code page 437 text in the locale's encoding: each byte as the glyph a PC
// screen shows for it; a glyph the encoding lacks becomes "?".
std::string host_text_from_cp437(std::string_view bytes);

// A host text (from the command line) in code page 437; nothing when it has a
// character that the code page lacks, or bytes that are no character.
std::optional<std::string> cp437_from_host(std::string_view text);

// The characters of a code page 437 text in lower case, for comparing names.
std::u32string folded_cp437(std::string_view cp437_bytes);

// Whether a host text (from the command line) and a code page 437 text are the
// same characters without regard to case.
bool same_text_ignoring_case(std::string_view host_text, std::string_view cp437_bytes);

}  // namespace tarno::machine
