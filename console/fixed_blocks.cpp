/*
 * Walks the blocks with one position, a block index and an item index, which select sets and each
 * successful fetch moves on by one item. Both read methods fetch the stored text the same way and
 * differ in how they decode it, so a caller can mix them within a block.
 */
#include "console/fixed_blocks.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "console/run_end.h"

namespace tarno::console {

FixedBlockReader::FixedBlockReader(std::vector<FixedBlock> blocks) : blocks_(std::move(blocks)) {}

void FixedBlockReader::select(std::string_view name) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].name == name) {
            block_ = i;
            item_ = 0;
            return;
        }
    }
    throw std::logic_error("no fixed block named " + std::string(name));
}

std::string_view FixedBlockReader::next_stored_item() {
    // A loop rather than a single step, so that empty blocks are passed over as well.
    while (block_ < blocks_.size() && item_ >= blocks_[block_].items.size()) {
        ++block_;
        item_ = 0;
    }
    if (block_ >= blocks_.size()) throw RunError{ErrorCode::out_of_data};
    return blocks_[block_].items[item_++];
}

std::string FixedBlockReader::read_text() {
    std::string_view stored = next_stored_item();
    const std::size_t open = stored.find('"');
    if (open == std::string_view::npos) {
        // An unquoted item: the text without the blanks around it.
        const std::size_t first = stored.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        return std::string(stored.substr(first, stored.find_last_not_of(' ') - first + 1));
    }
    stored.remove_prefix(open + 1);
    // Blanks inside the quotes are kept; without a closing mark the rest of the item is taken.
    return std::string(stored.substr(0, stored.find('"')));
}

std::int32_t FixedBlockReader::read_integer() {
    std::string_view stored = next_stored_item();
    while (!stored.empty() && stored.front() == ' ') stored.remove_prefix(1);
    int base = 10;
    // from_chars does not know this prefix, so it is removed here: " &H1F" is parsed as 1F in base
    // 16 and gives 31.
    if (stored.size() >= 2 && stored[0] == '&' && (stored[1] == 'H' || stored[1] == 'h')) {
        base = 16;
        stored.remove_prefix(2);
    }
    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(stored.data(), stored.data() + stored.size(), value, base);
    if (error != std::errc{}) throw std::logic_error("bad stored integer item");
    return value;
}

}  // namespace tarno::console
