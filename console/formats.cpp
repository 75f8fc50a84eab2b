/*
 * Turns integers into decimal, hexadecimal and digit-field text, and finds the column that centres
 * a text. The functions share no state; format_digit_field measures its field with field_length
 * and has grouped insert the commas.
 */
#include "console/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarno::console {

long long round_half_even(double value) {
    // Under the default rounding mode nearbyint takes 2.5 to 2 and 3.5 to 4; llrint then only
    // converts a whole number.
    return std::llrint(std::nearbyint(value));
}

int centred_column(std::string_view text) {
    // Length 5 gives 37.5, so 38; length 7 gives 36.5, so 36. From 82 characters on the result is
    // negative.
    return static_cast<int>(round_half_even(40.0 - static_cast<double>(text.size()) / 2.0));
}

std::string number_text(std::int64_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
    text += std::to_string(value < 0 ? -static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value));
    return text;
}

std::string hex_text(std::uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // The body runs before the test, so zero still yields one digit.
    do {
        text.insert(text.begin(), digits[value & 0x0F]);
        value >>= 4;
    } while (value != 0);
    return text;
}

namespace {

// The length of the digit field starting at i: '#' runs with commas between them.
std::size_t field_length(std::string_view format, std::size_t i) {
    std::size_t end = i;
    while (end < format.size()) {
        if (format[end] == '#') {
            // A comma counts only with '#' right after it: "#,###" measures 5, but "##, " measures
            // 2.
            ++end;
        } else if (format[end] == ',' && end + 1 < format.size() && format[end + 1] == '#') {
            ++end;
        } else {
            break;
        }
    }
    return end - i;
}

std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<std::uint64_t>(value)
                                                  : static_cast<std::uint64_t>(value));
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before 2
        // and one before 5. Testing i > 0 keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace

std::string format_digit_field(std::string_view format, std::int64_t value) {
    // The text before the field, the number in it, and the text up to the next
    // field: printing stops there, as there is one value only.
    const std::size_t start = format.find('#');
    if (start == std::string_view::npos) return std::string(format);
    const std::size_t length = field_length(format, start);
    const std::string_view rest = format.substr(start + length);
    const std::string_view after = rest.substr(0, rest.find('#'));
    char plain[24];
    std::string grouped_number;
    std::string_view number;
    if (format.substr(start, length).find(',') != std::string_view::npos) {
        grouped_number = grouped(value);
        number = grouped_number;
    } else {
        number = std::string_view(plain, std::to_chars(plain, plain + sizeof plain, value).ptr);
    }
    const bool fits = number.size() <= length;
    // Filled with blanks at its exact final size, so aligning right is just skipping ahead.
    // "N=#,### k" gives "N=1,234 k" for 1234; 12345 needs 6 places in a field of 5 and gives
    // "N=%12,345 k". A minus sign takes up a place too.
    std::string out(start + (fits ? length : number.size() + 1) + after.size(), ' ');
    char* next =
        std::copy(format.begin(), format.begin() + static_cast<std::ptrdiff_t>(start), out.data());
    if (fits) {
        next += length - number.size();
    } else {
        *next++ = '%';
    }
    next = std::copy(number.begin(), number.end(), next);
    std::copy(after.begin(), after.end(), next);
    return out;
}

}  // namespace tarno::console
