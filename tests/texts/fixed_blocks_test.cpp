/*
 * Checks the program's built-in texts and bytes through the reader that serves them. select() goes
 * to the start of a named block, and each read_text or read_integer call takes the next item,
 * running on into the following block when one is used up. The tests therefore fix the order of
 * the blocks and their sizes together: 199 information lines, 16 restart bytes, 43 help lines. The
 * information text is also joined into running text, so that its statements can be searched for
 * and, for drive figures, set beside what dos_free_space answers.
 */
#include "texts/fixed_blocks.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_end.h"
#include "machine/dos/free_space.h"

namespace tarno::texts {
namespace {

using console::FixedBlockReader;

TEST(FixedBlocksTest, TheRestartCodeIsItsSixteenBytes) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(restart_code_block);
    std::vector<std::int32_t> bytes;
    for (int i = 0; i < 16; ++i) bytes.push_back(reader.read_integer());
    EXPECT_EQ(bytes, (std::vector<std::int32_t>{0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xC7, 0x06, 0x72,
                                                0x00, 0x34, 0x12, 0xEA, 0x00, 0x00, 0xFF, 0xFF}));
}

// Sixteen reads use up the restart code; the texts after it come from the help block without a
// second select.
TEST(FixedBlocksTest, ReadingRunsOnIntoTheHelpText) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(restart_code_block);
    for (int i = 0; i < 16; ++i) reader.read_integer();
    EXPECT_EQ(reader.read_text(), "");
    EXPECT_EQ(reader.read_text(),
              "                               Tarno 4.1 Help                      Page 1 of 2");
}

TEST(FixedBlocksTest, HelpLinesWithoutClosingMarkGiveTheirFullText) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(help_text_block);
    // The unused entry 0 makes lines[15] the fifteenth line read.
    std::vector<std::string> lines(1);  // numbered from 1
    for (int i = 1; i <= 43; ++i) lines.push_back(reader.read_text());
    EXPECT_EQ(lines[15],
              "    [F3]  Allows editing of existing SYSCFG.0nn and SYSEXEC.0nn files with-");
    EXPECT_EQ(lines[20], "          video type.  May not be compatible with all systems!");
    EXPECT_EQ(lines[30], "          menu location.");
    EXPECT_EQ(lines[33], "          menu location.");
    EXPECT_EQ(lines[43], "          CTRL-ALT-DEL.");
}

TEST(FixedBlocksTest, TheInformationTextComesFirstAndRunsOnIntoTheRestartCode) {
    const std::vector<console::FixedBlock> blocks = fixed_blocks();
    // Stops here on another count, since the indexes below need all three.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].name, information_text_block);
    EXPECT_EQ(blocks[1].name, restart_code_block);
    EXPECT_EQ(blocks[2].name, help_text_block);

    FixedBlockReader reader(fixed_blocks());
    reader.select(information_text_block);
    // No line may be wider than an 80-column screen.
    for (int i = 1; i <= 199; ++i) {
        const std::string line = reader.read_text();
        EXPECT_LE(line.size(), 80u) << "line " << i;
    }
    // The 200th read gives the first restart byte, so the block holds exactly 199 lines.
    EXPECT_EQ(reader.read_integer(), 0xB8);
}

// Every stored text item is a blank and an opening mark; a mark inside the
// text would cut the line short.
TEST(FixedBlocksTest, StoredTextItemsHoldOneQuotedText) {
    struct Case {
        std::string_view block;
        std::size_t items;
    };
    for (const Case c : {Case{information_text_block, 199}, Case{help_text_block, 43}}) {
        SCOPED_TRACE(c.block);
        // Stays empty if no block has the name, and the size check below then fails.
        std::span<const std::string_view> items;
        for (const console::FixedBlock& block : fixed_blocks())
            if (block.name == c.block) items = block.items;
        ASSERT_EQ(items.size(), c.items);
        for (std::string_view item : items) {
            ASSERT_TRUE(item.starts_with(" \"")) << item;
            // The search starts behind the blank and the opening mark. A closing mark may be
            // missing or must be the last character: in ' "abc"' it is at 5 of 6.
            const std::size_t closing = item.find('"', 2);
            EXPECT_TRUE(closing == std::string_view::npos || closing == item.size() - 1) << item;
        }
    }
}

TEST(FixedBlocksTest, HelpLinesFitTheirRuleAndTheLineForF6) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(help_text_block);
    for (int i = 1; i <= 43; ++i) {
        const std::string line = reader.read_text();
        EXPECT_LE(line.size(), 78u) << "line " << i;
        if (i == 27) {
            EXPECT_TRUE(line.starts_with("    [F6]  Displays ")) << line;
            EXPECT_EQ(line.size(), 60u) << line;
        }
    }
}

std::vector<std::string> information_lines() {
    FixedBlockReader reader(fixed_blocks());
    reader.select(information_text_block);
    std::vector<std::string> lines;
    for (int i = 1; i <= 199; ++i) lines.push_back(reader.read_text());
    return lines;
}

// The lines as running text: every run of blanks is one blank.
std::string running_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The added blank keeps the last word of a line apart from the first of the next. {"  a
        // b", "c"} becomes "a b c ": leading blanks go, one at the end stays. Phrases can so be
        // found across line breaks.
        for (const char c : line + " ")
            if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    }
    return text;
}

TEST(FixedBlocksTest, EveryInformationScreenStartsWithItsTitle) {
    const std::vector<std::string> lines = information_lines();
    for (int page = 1; page <= 9; ++page) {
        // A page has 23 lines, so page 9 starts at index 184 and has the remaining 15.
        const std::string& title = lines[static_cast<std::size_t>((page - 1) * 23)];
        EXPECT_TRUE(title.starts_with("  Tarno 4.1 Information")) << title;
        EXPECT_TRUE(title.ends_with("Page " + std::to_string(page) + " of 9")) << title;
    }
}

// What the information text says of the drive figures is what the free-space
// call of the virtual PC answers for a disk of four tebibytes, a quarter free.
TEST(FixedBlocksTest, TheInformationTextTellsHowDriveFiguresAreCounted) {
    const std::string text = running_text(information_lines());
    // Clusters of 64 sectors of 512 bytes hold 32,768 bytes, so four tebibytes would be
    // 134,217,728 clusters. The total is given as 65,535, and the free quarter shrinks with it to
    // 65,535 / 4 = 16,383.
    const machine::FreeSpace large = machine::dos_free_space(std::uint64_t{4} << 40, 1ull << 40);
    EXPECT_EQ(large.bytes_per_sector, 512);
    EXPECT_EQ(large.sectors_per_cluster, 64);
    EXPECT_EQ(large.total_clusters, 65535);
    EXPECT_EQ(large.free_clusters, 65535 / 4);
    // The wording must match exactly, but where the lines break does not matter.
    for (const char* told :
         {"512-byte sectors, clusters of up to 64 sectors (the fewest that keep the count under "
          "65,536)",
          "a larger disk shows 65,535 clusters of 64 sectors, its free clusters scaled by the "
          "same factor",
          "draws the two menu entries", "the report goes on in its own colours"})
        EXPECT_NE(text.find(told), std::string::npos) << told;
    EXPECT_EQ(text.find("host folder's"), std::string::npos);
}

// The keys a pause drops (PgUp, PgDn) turn no page, and both texts start at
// page 1 each time.
TEST(FixedBlocksTest, TheInformationTextTellsWhichKeysTurnAPage) {
    const std::vector<std::string> lines = information_lines();
    const std::string first_page = running_text({lines.begin(), lines.begin() + 23});
    // The fifth page is indexes 92 to 114.
    const std::string fifth_page = running_text({lines.begin() + 4 * 23, lines.begin() + 5 * 23});
    // The part both pages share; they differ in the words after it, "a page" and "the page".
    const std::string keys = "Any key but a function key, an arrow, PgUp or PgDn turns";
    EXPECT_NE(first_page.find(keys + " a page"), std::string::npos) << first_page;
    EXPECT_NE(fifth_page.find(keys + " the page"), std::string::npos) << fifth_page;
    EXPECT_NE(fifth_page.find("F5 HELP Two pages, a few lines on each function key, from page 1."),
              std::string::npos);
    EXPECT_NE(fifth_page.find("F6 INFORMATION These nine pages, from page 1 each time."),
              std::string::npos);
}

TEST(FixedBlocksTest, ReadingAfterTheLastItemIsOutOfData) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(help_text_block);
    // The help block is the last one, so after its 43 lines there is nothing to run on into.
    for (int i = 1; i <= 43; ++i) reader.read_text();
    try {
        reader.read_text();
        // Reached only if the read gives a value instead of throwing.
        FAIL() << "read past the last item";
    } catch (const console::RunError& error) {
        EXPECT_EQ(error.code, console::ErrorCode::out_of_data);
    }
}

TEST(FixedBlocksTest, SelectingStartsTheBlockAgain) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(restart_code_block);
    // Two reads move the reader on. Without the second select the next value would be the third
    // byte, 0x00.
    reader.read_integer();
    reader.read_integer();
    reader.select(restart_code_block);
    EXPECT_EQ(reader.read_integer(), 0xB8);
}

}  // namespace
}  // namespace tarno::texts
