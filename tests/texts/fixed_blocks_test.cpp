#include "texts/fixed_blocks.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_end.h"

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
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].name, information_text_block);
    EXPECT_EQ(blocks[1].name, restart_code_block);
    EXPECT_EQ(blocks[2].name, help_text_block);

    FixedBlockReader reader(fixed_blocks());
    reader.select(information_text_block);
    for (int i = 1; i <= 199; ++i) {
        const std::string line = reader.read_text();
        EXPECT_LE(line.size(), 80u) << "line " << i;
    }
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
        std::span<const std::string_view> items;
        for (const console::FixedBlock& block : fixed_blocks())
            if (block.name == c.block) items = block.items;
        ASSERT_EQ(items.size(), c.items);
        for (std::string_view item : items) {
            ASSERT_TRUE(item.starts_with(" \"")) << item;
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

TEST(FixedBlocksTest, ReadingAfterTheLastItemIsOutOfData) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(help_text_block);
    for (int i = 1; i <= 43; ++i) reader.read_text();
    try {
        reader.read_text();
        FAIL() << "read past the last item";
    } catch (const console::RunError& error) {
        EXPECT_EQ(error.code, console::ErrorCode::out_of_data);
    }
}

TEST(FixedBlocksTest, SelectingStartsTheBlockAgain) {
    FixedBlockReader reader(fixed_blocks());
    reader.select(restart_code_block);
    reader.read_integer();
    reader.read_integer();
    reader.select(restart_code_block);
    EXPECT_EQ(reader.read_integer(), 0xB8);
}

}  // namespace
}  // namespace tarno::texts
