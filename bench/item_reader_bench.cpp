// Reading items from a large text file: lines with commas and quoted items.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/item_reader.h"

namespace {

std::vector<std::uint8_t> large_file(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF, B\r\n";
        text += "  \"Hello, world\"  tail\r\n";
    }
    return {text.begin(), text.end()};
}

void read_items(benchmark::State& bench) {
    const std::vector<std::uint8_t> bytes = large_file(50000);
    std::size_t items = 0;
    for (auto _ : bench) {
        tarno::console::SpanSource source(bytes);
        tarno::console::ItemReader reader(source);
        while (!reader.at_end_of_file()) {
            benchmark::DoNotOptimize(reader.read_item());
            ++items;
        }
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(items));
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes.size()));
}
BENCHMARK(read_items)->Unit(benchmark::kMillisecond);

}  // namespace
