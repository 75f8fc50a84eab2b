#pragma once
// What the benchmarks share: the sizes of their generated data (small in a
// quick run, which only checks that every benchmark still builds and runs),
// a generated machine folder, the keys an xterm sends, and the counters that
// the table is made of.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarno::bench {

// TARNO_BENCH_QUICK set: a smoke run with small data.
bool quick_run();
// `full` normally, `quick` in a quick run.
long sized(long full, long quick);

inline constexpr std::chrono::seconds patience{300};

// Keys as xterm sends them with the keypad in application mode.
namespace keys {
inline constexpr std::string_view up = "\x1bOA", down = "\x1bOB";
inline constexpr std::string_view f1 = "\x1bOP", f5 = "\x1b[15~", f7 = "\x1b[18~", f9 = "\x1b[20~",
                                  f10 = "\x1b[21~";
}  // namespace keys

// Texts that tell how far a run has got.
inline constexpr std::string_view title_prompt = "Continue";
inline constexpr std::string_view menu_legend = "num pad only";

// A drive C: for the built-in machine: the menu file with twenty names and a
// pair of set files for each slot.
void make_machine_folder(const std::filesystem::path& folder);

// The row of the table: the figure and its baseline, measured in the same run.
void report(benchmark::State& bench, double figure, double baseline);

}  // namespace tarno::bench
