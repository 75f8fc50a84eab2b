#include "console/number_entry.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tarno::console {

namespace {

// Magnitudes are counted only this far: anything above 32768 overflows with
// either sign.
constexpr long saturation = 100000;
// An exponent beyond this moves any digit out of range or below a half.
constexpr long exponent_limit = 1000;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool at_end() const { return at_ == text_.size(); }
    char peek() const { return at_end() ? '\0' : text_[at_]; }
    bool take(char c) {
        if (at_end() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool take_either(char upper, char lower) { return take(upper) || take(lower); }
    char next() { return text_[at_++]; }
    void skip_blanks() {
        while (!at_end() && is_blank(text_[at_])) ++at_;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A hexadecimal or octal constant after its &H or &O: up to 16 bits, the upper
// half of the range standing for the negative values.
std::optional<long> based_constant(Scanner& in, int base) {
    long value = 0;
    bool any = false;
    while (digit_value(in.peek()) < base) {
        value = std::min(value * base + digit_value(in.next()), saturation);
        any = true;
    }
    if (!any) return std::nullopt;
    if (value > 0xFFFF) return saturation;
    return value > 0x7FFF ? value - 0x10000 : value;
}

// A decimal numeral rounded to the nearest integer, halves to even; its
// magnitude is counted up to `saturation`.
std::optional<long> decimal_constant(Scanner& in) {
    std::string digits;
    while (is_digit(in.peek())) digits += in.next();
    long point = static_cast<long>(digits.size());  // digits before the decimal point
    if (in.take('.')) {
        while (is_digit(in.peek())) digits += in.next();
    }
    if (digits.empty()) return std::nullopt;
    if (in.take_either('E', 'e') || in.take_either('D', 'd')) {
        const bool negative = in.take('-');
        if (!negative) in.take('+');
        if (!is_digit(in.peek())) return std::nullopt;
        long exponent = 0;
        while (is_digit(in.peek()))
            exponent = std::min(exponent * 10 + (in.next() - '0'), exponent_limit);
        point += negative ? -exponent : exponent;
    }
    if (digits.find_first_not_of('0') == std::string::npos) return 0;

    // The digit at a place counted from the first digit; zeros outside them.
    const long count = static_cast<long>(digits.size());
    auto digit_at = [&](long place) {
        return place >= 0 && place < count ? digits[static_cast<std::size_t>(place)] - '0' : 0;
    };
    long whole = 0;
    for (long place = 0; place < point; ++place) {
        whole = std::min(whole * 10 + digit_at(place), saturation);
    }
    const int half_digit = digit_at(point);
    const bool past_half =
        digits.find_first_not_of('0', static_cast<std::size_t>(std::clamp(point + 1, 0L, count))) !=
        std::string::npos;
    const bool up = half_digit > 5 || (half_digit == 5 && (past_half || whole % 2 == 1));
    return std::min(whole + (up ? 1 : 0), saturation);
}

}  // namespace

NumberEntry parse_number_entry(std::string_view entry) {
    constexpr NumberEntry redo{NumberEntry::Kind::redo_from_start, 0};
    Scanner in(entry);
    in.skip_blanks();
    if (in.at_end()) return {};

    const bool negative = in.take('-');
    if (!negative) in.take('+');
    std::optional<long> value;
    if (in.take('&')) {
        if (in.take_either('H', 'h')) {
            value = based_constant(in, 16);
        } else {
            in.take_either('O', 'o');
            value = based_constant(in, 8);
        }
    } else {
        value = decimal_constant(in);
    }
    if (!value) return redo;
    in.skip_blanks();
    if (!in.at_end()) return redo;

    const long signed_value = negative ? -*value : *value;
    if (signed_value < -32768 || signed_value > 32767) return {NumberEntry::Kind::overflow, 0};
    return {NumberEntry::Kind::value, static_cast<std::int16_t>(signed_value)};
}

}  // namespace tarno::console
