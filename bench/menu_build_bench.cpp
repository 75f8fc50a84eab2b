// The main-menu build as a user sees it, from the key at the title screen to
// the menu drawn, with a menu file of a hundred megabytes beside one of twenty
// names.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "bench_support.h"
#include "process_run.h"
#include "support/headless_run.h"

namespace tarno::bench {

namespace {

// The median of a few builds, each in a fresh process.
double build_seconds(const std::filesystem::path& drive) {
    std::vector<double> builds;
    for (int run = 0; run < 5; ++run) {
        PtyProcess tarno(std::vector<std::string>{TARNO_BINARY}, drive);
        if (!tarno.wait_for_output(title_prompt, patience)) throw std::runtime_error("no title");
        tarno.read_until_quiet(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        tarno.send("x");
        if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu");
        builds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(builds.begin(), builds.end());
    return builds[builds.size() / 2];
}

void menu_build_with_large_menu_file(benchmark::State& bench) {
    testing::TempFolder small, large;
    make_machine_folder(small.path());
    make_machine_folder(large.path());
    {
        std::ofstream menu(large.path() / "bootmenu.cfg", std::ios::app | std::ios::binary);
        const std::size_t size = static_cast<std::size_t>(sized(100, 1)) << 20;
        std::string chunk;
        while (chunk.size() < (1 << 20)) chunk += "A name past the twentieth\r\n";
        for (std::size_t written = 0; written < size; written += chunk.size()) menu << chunk;
    }
    for (auto _ : bench) report(bench, build_seconds(large.path()), build_seconds(small.path()));
}
BENCHMARK(menu_build_with_large_menu_file)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarno::bench
