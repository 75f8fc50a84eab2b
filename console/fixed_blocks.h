#pragma once
// The fixed blocks built into the program: named lists of stored item texts
// (a blank and a quoted text, or a blank and &Hxx), read in stored order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::console {

struct FixedBlock {
    std::string_view name;
    std::span<const std::string_view> items;  // stored item texts
};

class FixedBlockReader {
public:
    explicit FixedBlockReader(std::vector<FixedBlock> blocks);

    // The next read returns the first item of the named block.
    void select(std::string_view name);
    // The next item as a text, or as an integer; both advance, running on into
    // the next block. Past the last block: RunError "Out of DATA".
    std::string read_text();
    std::int32_t read_integer();

private:
    std::string_view next_stored_item();

    std::vector<FixedBlock> blocks_;
    std::size_t block_ = 0;
    std::size_t item_ = 0;
};

}  // namespace tarno::console
