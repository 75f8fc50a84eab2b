#pragma once
// Number texts, digit-field formats, hexadecimal and the centring rule.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarno::console {

// Rounds to the nearest integer, halves to the even neighbour.
long long round_half_even(double value);

// The start column that centres a text of this length on 80 columns:
// 40 - length / 2, halves to the even neighbour.
int centred_column(std::string_view text);

// A blank or minus sign, then the digits: 3 -> " 3", -7 -> "-7".
std::string number_text(std::int64_t value);

// Upper-case hexadecimal without leading zeros; 0 for zero.
std::string hex_text(std::uint32_t value);

// The characters a digit-field format prints for a value: literal text, the
// right-aligned number (with thousands commas when the field holds a comma),
// or "%" and the whole number when it does not fit.
std::string format_digit_field(std::string_view format, std::int64_t value);

}  // namespace tarno::console
