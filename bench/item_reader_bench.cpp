// Reading items: the item reader alone over lines with commas and quoted
// items, read_item through the console over a generated file of short lines,
// beside wc -l and awk on the same file, and F3's rewrite of that file as the
// menu file (every item read and written to the draft), beside awk printing
// each line of it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "console/item_reader.h"
#include "editing/menu_file_rewrite.h"
#include "process_run.h"
#include "quiet_run.h"
#include "shell/menu_file.h"

namespace tarno::bench {

namespace {

// Each round adds 41 bytes with a comma between two items and 24 bytes with a comma inside quotes,
// so 500 rounds make 65 * 500 = 32,500 bytes.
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
    bench.SetBytesProcessed(bench.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(read_items)->Unit(benchmark::kMillisecond);

// Short lines up to `size` bytes.
void write_short_lines(const std::filesystem::path& file, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    std::string chunk;
    // The chunk stops at the first line that reaches 1 MiB, which makes it 1,048,586 bytes, ten
    // more than 1 MiB.
    for (std::size_t line = 0; chunk.size() < (1 << 20); ++line)
        chunk += "line " + std::to_string(line % 100000) + "\r\n";
    // Only whole chunks are written, so the file ends on a full line and may be larger than
    // `size`: for 100 MiB it takes 100 chunks and comes out 1,000 bytes over.
    for (std::size_t written = 0; written < size; written += chunk.size()) out << chunk;
}

// read_item over the whole file through the console, in seconds.
double console_read_seconds(QuietRun& run, const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    console::Console& console = run.console;
    console.open_file(name, 1, console::FileMode::read);
    while (!console.at_end_of_file(1)) benchmark::DoNotOptimize(console.read_item(1));
    console.close_file({1});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// read_item's throughput in MB/s beside the command's on the same file.
void read_item_beside(benchmark::State& bench, const std::vector<std::string>& command) {
    QuietRun run;
    const std::filesystem::path file = run.c_drive.path() / "items.txt";
    write_short_lines(file, static_cast<std::size_t>(sized(100, 1)) << 20);
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    std::vector<std::string> arguments = command;
    arguments.push_back(file.string());
    for (auto _ : bench) {
        const ProcessFigures tool = run_command(arguments, run.c_drive.path() / "tool.out");
        const double seconds = console_read_seconds(run, "items.txt");
        bench.SetIterationTime(seconds);
        report(bench, megabytes / seconds, megabytes / tool.seconds);
    }
}

// wc -l only counts line ends and splits nothing, so it stands for little more than reading the
// file.
void read_item_beside_wc(benchmark::State& bench) {
    read_item_beside(bench, {"wc", "-l"});
}
BENCHMARK(read_item_beside_wc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// awk does split each line at commas and adds up the fields. The generated lines hold no comma, so
// each counts as one field and the sum equals the number of lines.
void read_item_beside_awk(benchmark::State& bench) {
    read_item_beside(bench, {"awk", "-F,", "{ items += NF } END { print items }"});
}
BENCHMARK(read_item_beside_awk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// F3's rewrite of a menu file of short lines, in MB/s, beside awk -F, printing
// each line of the same file.
void menu_rewrite_beside_awk(benchmark::State& bench) {
    QuietRun run;
    const std::string menu_file(shell::menu_file_name);
    const std::filesystem::path file = run.c_drive.path() / menu_file;
    write_short_lines(file, static_cast<std::size_t>(sized(100, 1)) << 20);
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    for (auto _ : bench) {
        const ProcessFigures tool =
            run_command({"awk", "-F,", "{print}", file.string()}, run.c_drive.path() / "tool.out");
        const auto start = std::chrono::steady_clock::now();
        editing::write_menu_draft(run.console, 2, "New name");
        run.console.close_all_files();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench.SetIterationTime(seconds);
        report(bench, megabytes / seconds, megabytes / tool.seconds);
    }
}
BENCHMARK(menu_rewrite_beside_awk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarno::bench
