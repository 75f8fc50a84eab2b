#pragma once
// Reading UTF-8 one character at a time, strictly: a sequence cut off,
// overlong, a surrogate or past U+10FFFF is no character.

#include <cstddef>
#include <string_view>
#include <utility>

namespace tarno::machine {

inline constexpr char32_t replacement_character = 0xFFFD;

// The code point that starts at `at`, and the count of its bytes; U+FFFD and
// one byte for a sequence that is not UTF-8.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at);

}  // namespace tarno::machine
