// Reading items: the item reader alone over lines with commas and quoted
// items, and read_item through the console over a generated file of short
// lines, beside wc -l on the same file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "console/item_reader.h"
#include "process_run.h"
#include "support/headless_run.h"

namespace tarno::bench {

namespace {

std::vector<std::uint8_t> mixed_items(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF, B\r\n";
        text += "  \"Hello, world\"  tail\r\n";
    }
    return {text.begin(), text.end()};
}

void read_items(benchmark::State& bench) {
    const std::vector<std::uint8_t> bytes =
        mixed_items(static_cast<std::size_t>(sized(50000, 500)));
    std::size_t items = 0;
    for (auto _ : bench) {
        console::SpanSource source(bytes);
        console::ItemReader reader(source);
        while (!reader.at_end_of_file()) {
            benchmark::DoNotOptimize(reader.read_item());
            ++items;
        }
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(items));
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes.size()));
}
BENCHMARK(read_items)->Unit(benchmark::kMillisecond);

// Short lines up to `size` bytes.
void write_short_lines(const std::filesystem::path& file, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    std::string chunk;
    for (std::size_t line = 0; chunk.size() < (1 << 20); ++line)
        chunk += "line " + std::to_string(line % 100000) + "\r\n";
    for (std::size_t written = 0; written < size; written += chunk.size()) out << chunk;
}

void read_item_beside_wc(benchmark::State& bench) {
    testing::HeadlessRun run;
    const std::filesystem::path file = run.c_drive.path() / "items.txt";
    write_short_lines(file, static_cast<std::size_t>(sized(100, 1)) << 20);
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    for (auto _ : bench) {
        const ProcessFigures wc =
            run_command({"wc", "-l", file.string()}, run.c_drive.path() / "wc.out");
        const auto start = std::chrono::steady_clock::now();
        console::Console& console = *run.console;
        console.open_file("items.txt", 1, console::FileMode::read);
        std::size_t items = 0;
        while (!console.at_end_of_file(1)) {
            benchmark::DoNotOptimize(console.read_item(1));
            ++items;
        }
        console.close_file({1});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench.SetIterationTime(seconds);
        report(bench, megabytes / seconds, megabytes / wc.seconds);
        bench.counters["items"] = static_cast<double>(items);
    }
}
BENCHMARK(read_item_beside_wc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarno::bench
