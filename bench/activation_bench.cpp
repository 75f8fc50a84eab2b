// F10 as a user sees it, from the key to the end of the process, with two large
// sets, beside cp of both files and an fsync of each copy.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "bench_support.h"
#include "process_run.h"
#include "support/headless_run.h"

namespace tarno::bench {

namespace {

std::string contents(const std::filesystem::path& file) {
    return testing::file_text(file);
}

void activation_beside_cp(benchmark::State& bench) {
    // The shift turns MiB into bytes: 1 MiB in a quick run is 1,048,576, and 50 MiB is 52,428,800.
    const std::size_t size = static_cast<std::size_t>(sized(50, 1)) << 20;
    for (auto _ : bench) {
        // New folders for each pass, so that no start-up file or copy of an earlier one is there.
        testing::TempFolder drive, copies;
        make_machine_folder(drive.path());
        for (const char* name : {"syscfg.001", "sysexec.001"}) {
            std::ofstream set(drive.path() / name, std::ios::binary);
            const std::string line = "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF\r\n";
            // Whole lines only, so a set ends up to one line past `size`: at 38 bytes a line, 1
            // MiB takes 27,595 lines, or 1,048,610 bytes. The stream closes at the end of the loop
            // body, before cp reads the file.
            for (std::size_t written = 0; written < size; written += line.size()) set << line;
        }
        // Joined with &&, so that sync runs only after both copies are made; its time is part of
        // the baseline.
        const std::string cp_line = "cp " + (drive.path() / "syscfg.001").string() + " " +
                                    (copies.path() / "config.sys").string() + " && cp " +
                                    (drive.path() / "sysexec.001").string() + " " +
                                    (copies.path() / "autoexec.bat").string() + " && sync " +
                                    (copies.path() / "config.sys").string() + " " +
                                    (copies.path() / "autoexec.bat").string();
        const ProcessFigures cp = run_command({"sh", "-c", cp_line}, copies.path() / "cp.out");

        PtyProcess tarno(std::vector<std::string>{TARNO_BINARY}, drive.path());
        if (!tarno.wait_for_output(title_prompt, patience)) throw std::runtime_error("no title");
        tarno.send("x");
        if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu");
        // The legend may arrive before the rest of the menu. Waiting for quiet keeps start-up and
        // drawing out of the time measured from here on.
        tarno.read_until_quiet(std::chrono::milliseconds(100));
        const auto start = std::chrono::steady_clock::now();
        tarno.send(keys::f10);
        tarno.wait_for_exit(patience);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Compared after the clock has stopped, so that reading the files adds nothing to the
        // figure; a run that did not put the set in force reports an error instead of a time.
        if (contents(drive.path() / "CONFIG.SYS") != contents(drive.path() / "syscfg.001")) {
            bench.SkipWithError("CONFIG.SYS is not the set file");
            return;
        }
        bench.SetIterationTime(seconds);
        report(bench, seconds, cp.seconds);
    }
}
// Manual time makes the figure the one given to SetIterationTime, without the making of the sets
// or the cp run.
BENCHMARK(activation_beside_cp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarno::bench
