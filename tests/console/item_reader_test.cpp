#include "console/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/run_end.h"
#include "support/case_names.h"

namespace tarno::console {
namespace {

using namespace std::string_literals;

// Marks the point where read_item stopped with "Input past end of file".
const std::string past_end = "<input past end of file>";

// Reads as a menu file is read: the end test before every item.
std::vector<std::string> read_all(const std::string& bytes, std::size_t buffer_size) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    SpanSource source({data, bytes.size()});
    ItemReader reader(source, buffer_size);
    std::vector<std::string> items;
    while (!reader.at_end_of_file()) {
        try {
            items.push_back(reader.read_item());
        } catch (const RunError& error) {
            EXPECT_EQ(error.code, ErrorCode::input_past_end_of_file);
            items.push_back(past_end);
            break;
        }
    }
    return items;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> items;
};

const std::string long_line = std::string(70000, 'x');

const Case cases[] = {
    {"comma splits a line", "DEVICE=C:\\X.SYS /A, B\r\n", {"DEVICE=C:\\X.SYS /A", "B"}},
    {"several commas", "a,b , c\r\n", {"a", "b", "c"}},
    {"commas only", ",\r\n", {"", ""}},
    {"comma at the end of the file", "a,", {"a"}},
    {"line of blanks", "   \r\n", {""}},
    {"empty line between two", "a\r\n\r\nb\r\n", {"a", "", "b"}},
    {"blanks around a name", "  Games  \r\n", {"Games"}},
    {"quoted with comma, then more", "  \"Hello, world\"  tail\r\n", {"Hello, world", "tail"}},
    {"quoted, comma after", "\"a\" , b\r\n", {"a", "b"}},
    {"quoted with CR LF inside", "\"x\r\ny\"\r\nz\r\n", {"x\r\ny", "z"}},
    {"quoted without closing mark", "\"abc, def", {"abc, def"}},
    {"quoted keeps trailing blanks, drops leading", "\" \ta \"\r\n", {"a "}},
    {"quoted then bare LF joins", "\"a\"\nb\r\n", {"a", "b"}},
    {"unquoted text starting with a mark after a tab", "\t\"a,b\" x\r\n", {"a", "b\" x"}},
    {"leading tab dropped, trailing tab kept", "\tab\t \r\n", {"ab\t"}},
    {"bare LF joins lines", "abc\ndef\r\n", {"abcdef"}},
    {"LF CR dropped together", "ab\n\rcd\r\n", {"abcd"}},
    {"CR alone ends a line", "a\rb\r", {"a", "b"}},
    {"NUL bytes dropped", "a\0b\0\r\n"s, {"ab"}},
    {"last line without line end", "a\r\nlast", {"a", "last"}},
    {"empty file", "", {}},
    {"byte 26 first",
     "\x1a"
     "abc",
     {}},
    {"at end after CR LF and byte 26", "a\r\n\x1a", {"a"}},
    {"nothing after byte 26 is read",
     "a\r\n\x1a"
     "b\r\n",
     {"a"}},
    {"byte 26 inside an item",
     "ab\x1a"
     "cd\r\n",
     {"ab"}},
    {"byte 26 inside quotes",
     "\"ab\x1a"
     "cd\"",
     {"ab"}},
    {"blanks before the end", "a\r\n   ", {"a", past_end}},
    {"blanks before byte 26", "a\r\n  \x1a", {"a", past_end}},
    {"very long line", long_line + "," + long_line + "\r\n", {long_line, long_line}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class ItemReaderCase : public ::testing::TestWithParam<Case> {};

TEST_P(ItemReaderCase, GivesTheItems) {
    // Small buffers make every byte boundary fall between two refills.
    for (std::size_t buffer_size : {1u, 2u, 7u, 16384u}) {
        EXPECT_EQ(read_all(GetParam().bytes, buffer_size), GetParam().items)
            << GetParam().what << ", buffer of " << buffer_size;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ItemReaderCase, ::testing::ValuesIn(cases),
                         testing::NamedBy<&Case::what>{});

// Items of every length up to a few scanned blocks, one after another, so that
// their ends fall at every offset of a block and of the buffer, and on either
// side of a refill. The bytes inside are the delimiters' neighbours and their
// values with the high bit set, which must not end an item.
TEST(ItemReaderRuns, ItemsOfEveryLengthEndWhereTheirDelimiterIs) {
    const std::string inner = "ab+-\x0b\x0e\x1b\x1c\xac\x8d\x8a\x80\xff\x9a";
    const auto text = [&](std::size_t length) {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) out += inner[i % inner.size()];
        return out;
    };
    const struct {
        const char* what;
        std::string before, after;  // around each text
        bool joins;                 // the texts run together into one item
    } kinds[] = {
        {"comma", "", ",", false},
        {"CR LF", "", "\r\n", false},
        {"CR", "", "\r", false},
        {"quoted", "\"", "\" ,", false},
        {"quoted, CR LF", " \"", "\"  \r\n", false},
        {"bare LF", "", "\n", true},
        {"NUL", "", "\0"s, true},
    };
    constexpr std::size_t longest = 70;
    for (const auto& kind : kinds) {
        std::string bytes;
        std::vector<std::string> items;
        for (std::size_t length = 0; length <= longest; ++length) {
            bytes += kind.before + text(length) + kind.after;
            if (kind.joins && !items.empty()) {
                items.back() += text(length);
            } else {
                items.push_back(text(length));
            }
        }
        bytes += "end\r\n";
        if (kind.joins) {
            items.back() += "end";
        } else {
            items.push_back("end");
        }
        for (std::size_t buffer_size : {1u, 15u, 16u, 17u, 33u, 16384u}) {
            EXPECT_EQ(read_all(bytes, buffer_size), items)
                << kind.what << ", buffer of " << buffer_size;
        }
    }
}

TEST(ItemReader, EndTestConsumesNothing) {
    const std::string bytes = "  x y\r\n";
    SpanSource source({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ItemReader reader(source, 1);
    EXPECT_FALSE(reader.at_end_of_file());
    EXPECT_FALSE(reader.at_end_of_file());
    EXPECT_EQ(reader.read_item(), "x y");
    EXPECT_TRUE(reader.at_end_of_file());
}

TEST(ItemReader, ReadingAtTheEndStops) {
    SpanSource source({});
    ItemReader reader(source);
    try {
        reader.read_item();
        FAIL() << "read past the end";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, ErrorCode::input_past_end_of_file);
    }
}

// Memory bounds an item, the Parts do not: past 1 MiB the reading stops with
// the report for texts that exhaust memory, quoted or not.
TEST(ItemReaderLimit, AnItemPastOneMebibyteIsOutOfStringSpace) {
    const std::size_t limit = ItemReader::longest_item;
    const struct {
        std::string bytes;
        bool fits;
    } limits[] = {
        {std::string(limit, 'x') + "\r\n", true},
        {std::string(limit + 1, 'x') + "\r\n", false},
        {"\"" + std::string(limit, 'x') + "\"", true},
        {"\"" + std::string(limit + 1, 'x') + "\"", false},
        // The bytes an item drops count: a file of nothing else is not read to its end.
        {std::string(limit - 1, '\0') + "x", true},
        {std::string(3 * limit, '\0') + "x", false},
        {std::string(3 * limit, ' ') + "x", false},
        {std::string(3 * limit, '\n') + "x", false},
    };
    for (const auto& [bytes, fits] : limits) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        SpanSource source({data, bytes.size()});
        ItemReader reader(source);
        if (fits) {
            EXPECT_NO_THROW(reader.read_item()) << bytes.size();
        } else {
            try {
                reader.read_item();
                ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
            } catch (const RunError& error) {
                EXPECT_EQ(error.code, ErrorCode::out_of_string_space);
            }
        }
    }
}

// A source without end, of NULs, as a huge sparse file reads.
class EndlessNuls : public ByteSource {
public:
    std::size_t read(std::span<std::uint8_t> buffer) override {
        std::fill(buffer.begin(), buffer.end(), 0);
        given += buffer.size();
        return buffer.size();
    }
    std::size_t given = 0;
};

TEST(ItemReaderLimit, AnItemReadsNoMoreThanTheLimitAndABuffer) {
    EndlessNuls source;
    ItemReader reader(source);
    try {
        reader.read_item();
        FAIL() << "an item without end";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code, ErrorCode::out_of_string_space);
    }
    EXPECT_LE(source.given, ItemReader::longest_item + 16384);
}

}  // namespace
}  // namespace tarno::console
