#pragma once
// What read_number makes of a typed entry: a 16-bit value, or the reason to ask
// again. Decimals (optional point, exponent with E or D) are rounded to the
// nearest integer, halves to the even neighbour; &H and &O (or a bare &) give
// hexadecimal and octal constants of up to 16 bits, taken as signed like
// program constants (&HFFFF is -1). Blanks, tabs and line feeds around the
// number are skipped; an empty entry is 0.

#include <cstdint>
#include <string_view>

namespace tarno::console {

struct NumberEntry {
    enum class Kind { value, redo_from_start, overflow };
    Kind kind = Kind::value;
    std::int16_t value = 0;
    friend bool operator==(const NumberEntry&, const NumberEntry&) = default;
};

NumberEntry parse_number_entry(std::string_view entry);

}  // namespace tarno::console
