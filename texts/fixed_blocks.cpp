/*
 * Lists the blocks in the order in which reading runs on from one to the next, so reordering them
 * changes results.
 */
#include "texts/fixed_blocks.h"

#include "texts/help_text.h"
#include "texts/information_text.h"
#include "texts/restart_code.h"

namespace tarno::texts {

std::vector<console::FixedBlock> fixed_blocks() {
    return {
        {information_text_block, information_text_items()},
        {restart_code_block, restart_code_items()},
        {help_text_block, help_text_items()},
    };
}

}  // namespace tarno::texts
