// F9 as a whole process, from start-up to F1, on a tree of 100,000
// directories, side by side with find -type d on the same tree.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "directory_tree.h"
#include "process_run.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using tarno::bench::ProcessFigures;
using tarno::bench::PtyProcess;

using tarno::bench::menu_legend;
using tarno::bench::patience;
using tarno::bench::keys::f1;
using tarno::bench::keys::f9;

// 10 + 10 * 99 + 10 * 99 * 100 = 100,000 directories (10 + 10 * 9 + 10 * 9 * 10
// in a quick run).
tarno::bench::TreeShape tree_shape() {
    return tarno::bench::quick_run() ? tarno::bench::TreeShape{10, 9, 10}
                                     : tarno::bench::TreeShape{10, 99, 100};
}

void make_tree(const fs::path& root) {
    tarno::bench::make_folder_tree(root, tree_shape());
    std::ofstream menu(root / "bootmenu.cfg", std::ios::binary);
    for (int slot = 1; slot <= 20; ++slot) menu << "Slot " << slot << "\r\n";
    std::ofstream(root / "CONFIG.SYS", std::ios::binary) << "*      Slot 1\r\n";
}

// A file that cannot be opened counts as 0 lines, so a missing paths.cfg fails the caller's
// comparison too. A last line without a line end still counts.
std::size_t line_count(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// The whole run: title, menu, F9 with one drive, back at the menu, F1. The
// scan's own time, from the drive count's Enter to the menu, goes to `scan`.
ProcessFigures run_f9(const fs::path& drive, double& scan, long& peak_private_kb) {
    PtyProcess tarno(TARNO_BINARY, drive);
    // Set before the first wait, because memory is noted only while output is read.
    tarno.watch_memory();
    if (!tarno.wait_for_output("Continue", patience)) throw std::runtime_error("no title");
    tarno.send("x");
    if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu");
    tarno.send(f9);
    if (!tarno.wait_for_output("hard drives", patience)) throw std::runtime_error("no prompt");
    // Taken before the send, so that the scan's time includes the handling of Enter.
    const auto enter = std::chrono::steady_clock::now();
    tarno.send("1\r");
    // Only output since the previous match is searched, so the legend of the first menu cannot
    // satisfy this wait; it takes the menu drawn again after the scan.
    if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu after F9");
    scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - enter).count();
    // The samples depend on output arriving, so one more is taken here. It must come before F1,
    // while the process still runs and its memory can be read.
    peak_private_kb =
        std::max(tarno.peak_private_kb(), tarno::bench::memory_of(tarno.pid()).private_all);
    tarno.send(f1);
    return tarno.wait_for_exit(patience);
}

void f9_scan_beside_find(benchmark::State& bench) {
    // The output of find goes to a folder of its own, outside the tree being walked.
    tarno::testing::TempFolder drive, scratch;
    make_tree(drive.path());
    double find_total = 0, tarno_total = 0, scan_total = 0;
    long tarno_peak = 0;
    for (auto _ : bench) {
        const ProcessFigures find = tarno::bench::run_command(
            {"find", drive.path().string(), "-type", "d"}, scratch.path() / "find.out");
        double scan = 0;
        long peak = 0;
        const ProcessFigures tarno = run_f9(drive.path(), scan, peak);
        // A status of -1, for a process that did not exit normally, is caught here as well.
        if (find.status != 0 || tarno.status != 0) {
            bench.SkipWithError("a run failed");
            return;
        }
        // The iteration's time is the whole process, from start-up to exit, while the row reported
        // below sets only the scan beside find.
        bench.SetIterationTime(tarno.seconds);
        find_total += find.seconds;
        tarno_total += tarno.seconds;
        scan_total += scan;
        tarno_peak = std::max(tarno_peak, peak);
    }
    // The root line and one line per directory.
    if (line_count(drive.path() / "paths.cfg") != tree_shape().directories() + 1) {
        bench.SkipWithError("paths.cfg does not list every directory");
        return;
    }
    const double runs = static_cast<double>(bench.iterations());
    tarno::bench::report(bench, scan_total / runs, find_total / runs);
    bench.counters["tarno_s"] = tarno_total / runs;
    // From kB to MB; the peak is the largest of the iterations, not a mean like the times.
    bench.counters["peak_private_MB"] = static_cast<double>(tarno_peak) / 1024;
}
// UseManualTime() makes the benchmark use the seconds given to SetIterationTime(), which leaves
// out the run of find in the same iteration.
BENCHMARK(f9_scan_beside_find)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
