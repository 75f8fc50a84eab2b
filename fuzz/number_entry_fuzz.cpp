// read_number's parser over arbitrary entries: a value, "Redo from start" or
// "Overflow", and the same answer for the same entry.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarno::console;
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    const NumberEntry first = parse_number_entry(entry);
    if (!(first == parse_number_entry(entry))) std::abort();
    if (first.kind != NumberEntry::Kind::value && first.value != 0) std::abort();
    return 0;
}
