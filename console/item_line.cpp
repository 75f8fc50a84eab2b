#include "console/item_line.h"

#include <algorithm>

namespace tarno::console {

namespace {

constexpr char quotation_mark = '"';
constexpr char apostrophe = '\'';

// What read_item drops before an item, quoted or not.
constexpr std::string_view leading_space = " \t\n";

// Whether the item, written as it is, reads back unchanged: nothing that ends
// a plain item or is dropped from it, no blank at its end, and no mark at its
// start that would make it quoted.
bool reads_back_plain(std::string_view item) {
    if (item.find_first_of(std::string_view(",\r\n\0", 4)) != std::string_view::npos) return false;
    if (!item.empty() && item.back() == ' ') return false;
    return item.empty() || item.front() != quotation_mark;
}

}  // namespace

std::string item_line(std::string_view item) {
    const std::size_t start = item.find_first_not_of(leading_space);
    std::string text(start == std::string_view::npos ? std::string_view() : item.substr(start));
    if (reads_back_plain(text)) return text;
    // Between quotes the item runs to the next mark, so none may stand inside.
    std::replace(text.begin(), text.end(), quotation_mark, apostrophe);
    if (reads_back_plain(text)) return text;
    return quotation_mark + text + quotation_mark;
}

}  // namespace tarno::console
