// read_item over arbitrary bytes, with a small buffer so that items cross
// buffer refills: it ends in items or "Input past end of file", nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/item_reader.h"
#include "console/run_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarno::console;
    SpanSource source(std::span<const std::uint8_t>(data, size));
    ItemReader reader(source, 7);
    std::size_t items = 0;
    std::size_t item_bytes = 0;
    while (!reader.at_end_of_file()) {
        try {
            item_bytes += reader.read_item().size();
        } catch (const RunError& error) {
            if (error.code != ErrorCode::input_past_end_of_file) std::abort();
            break;
        }
        // Each item consumes at least one byte, and no item invents bytes.
        if (++items > size + 1 || item_bytes > size) std::abort();
    }
    return 0;
}
