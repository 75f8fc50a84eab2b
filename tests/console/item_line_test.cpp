#include "console/item_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/item_reader.h"

namespace tarno::console {
namespace {

using namespace std::string_literals;

// Writes the item's line and a second line, as a menu file holds them, and
// reads both back.
std::pair<std::string, std::string> round_trip(const std::string& item) {
    const std::string file = item_line(item) + "\r\nNext\r\n";
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
    SpanSource source({data, file.size()});
    ItemReader reader(source);
    std::string first = reader.read_item();
    std::string second = reader.read_item();
    EXPECT_TRUE(reader.at_end_of_file());
    return {first, second};
}

TEST(ItemLine, EveryItemReadsBackAloneOnItsLine) {
    struct Case {
        std::string item;
        std::string line;  // as written, before the line end
        std::string read;  // what the next read gives
    };
    const std::string cp437 = "Spiele \x8E\x99\x9A \xC9\xCD\xBB";
    const Case cases[] = {
        // Items that read back as they are stay as they are.
        {"Games", "Games", "Games"},
        {"", "", ""},
        {"Say \"hi\" twice", "Say \"hi\" twice", "Say \"hi\" twice"},
        {"tab\tinside\t", "tab\tinside\t", "tab\tinside\t"},
        {cp437, cp437, cp437},
        {std::string(255, 'x'), std::string(255, 'x'), std::string(255, 'x')},
        // What a plain item would split or lose goes between quotes.
        {"Net, work", "\"Net, work\"", "Net, work"},
        {",", "\",\"", ","},
        {"Games  ", "\"Games  \"", "Games  "},
        {"two\r\nlines", "\"two\r\nlines\"", "two\r\nlines"},
        {"bare\nLF", "\"bare\nLF\"", "bare\nLF"},
        {"nul\0byte"s, "\"nul\0byte\""s, "nul\0byte"s},
        // A mark neither form holds becomes an apostrophe.
        {"\"Quoted", "'Quoted", "'Quoted"},
        {"\"Quoted\"", "'Quoted'", "'Quoted'"},
        {"\"a, b\"", "\"'a, b'\"", "'a, b'"},
        {"Say \"hi\", then go", "\"Say 'hi', then go\"", "Say 'hi', then go"},
        {"end \" ", "\"end ' \"", "end ' "},
        // read_item drops leading blanks, tabs and LFs from either form.
        {"  Games", "Games", "Games"},
        {" \t\nA, B ", "\"A, B \"", "A, B "},
        {"   ", "", ""},
        {"  \"x", "'x", "'x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(item_line(c.item), c.line);
        const auto [first, second] = round_trip(c.item);
        EXPECT_EQ(first, c.read);
        EXPECT_EQ(second, "Next");
    }
}

}  // namespace
}  // namespace tarno::console
