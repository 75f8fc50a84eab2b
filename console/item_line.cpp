#include "console/item_line.h"

#include <algorithm>
#include <array>

namespace tarno::console {

namespace {

constexpr char quotation_mark = '"';
constexpr char apostrophe = '\'';

// What read_item drops before an item, quoted or not.
constexpr std::string_view leading_space = " \t\n";

// The bytes that end a plain item or are dropped from it, one look each.
constexpr std::array<bool, 256> ends_plain_item = [] {
    std::array<bool, 256> table{};
    for (unsigned char byte : {',', '\r', '\n', '\0'}) table[byte] = true;
    return table;
}();

// Whether the item, written as it is, reads back unchanged: nothing that ends
// a plain item or is dropped from it, no blank at its end, and no mark at its
// start that would make it quoted.
bool reads_back_plain(std::string_view item) {
    for (const char c : item)
        if (ends_plain_item[static_cast<unsigned char>(c)]) return false;
    if (!item.empty() && item.back() == ' ') return false;
    return item.empty() || item.front() != quotation_mark;
}

}  // namespace

std::string item_line(std::string_view item) {
    const std::size_t start = item.find_first_not_of(leading_space);
    item.remove_prefix(start == std::string_view::npos ? item.size() : start);
    // Mostly it reads back as it is, and is copied once.
    if (reads_back_plain(item)) return std::string(item);
    std::string text(item);
    // Between quotes the item runs to the next mark, so none may stand inside.
    std::replace(text.begin(), text.end(), quotation_mark, apostrophe);
    if (reads_back_plain(text)) return text;
    return quotation_mark + text + quotation_mark;
}

}  // namespace tarno::console
