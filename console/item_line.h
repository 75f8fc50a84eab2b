#pragma once
// Writing an item so that read_item gives it back: the line a text file holds
// for one item, by the reading rules of item_reader.

#include <string>
#include <string_view>

namespace tarno::console {

// What to write before the line end so that the line reads back as `item`
// alone. The item itself where it reads back as it is; between double quotes
// where the plain form would split at a comma or a line break, or lose blanks
// at its end or bytes 0. A double quote that neither form holds (at the start,
// or in an item that needs the quotes) becomes an apostrophe. Blanks, tabs and
// LFs at the start are left out: read_item drops them from either form.
std::string item_line(std::string_view item);
// The same, added to the end of `line`.
void append_item_line(std::string& line, std::string_view item);

}  // namespace tarno::console
