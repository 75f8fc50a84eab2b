#include "console/item_line.h"

#include <algorithm>
#include <array>

namespace tarno::console {

namespace {

constexpr char quotation_mark = '"';
constexpr char apostrophe = '\'';

// What read_item drops before an item, quoted or not.
constexpr bool is_leading_space(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The bytes that end a plain item or are dropped from it, one look each.
constexpr std::array<bool, 256> ends_plain_item = [] {
    std::array<bool, 256> table{};
    for (char byte : {',', '\r', '\n', '\0'}) table[static_cast<unsigned char>(byte)] = true;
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

void append_item_line(std::string& line, std::string_view item) {
    while (!item.empty() && is_leading_space(item.front())) item.remove_prefix(1);
    // Mostly it reads back as it is, and is copied once.
    if (reads_back_plain(item)) {
        line.append(item);
        return;
    }
    std::string text(item);
    // Between quotes the item runs to the next mark, so none may stand inside.
    std::replace(text.begin(), text.end(), quotation_mark, apostrophe);
    if (reads_back_plain(text)) {
        line.append(text);
        return;
    }
    line += quotation_mark;
    line.append(text);
    line += quotation_mark;
}

std::string item_line(std::string_view item) {
    std::string line;
    append_item_line(line, item);
    return line;
}

}  // namespace tarno::console
