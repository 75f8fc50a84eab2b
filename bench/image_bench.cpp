// Drives that are FAT images, as whole processes beside mtools on the same
// images: F10 beside mcopy of the two files and a sync on images of growing
// size, F9 beside mdir of the whole tree on trees of growing size, and the
// peak memory of a small image beside a large one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "directory_tree.h"
#include "image_machine.h"
#include "process_run.h"
#include "support/file_text.h"

namespace tarno::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string contents(const fs::path& file) {
    return testing::file_text(file);
}

// A file of the image, read back by mtools.
std::string image_file(const ImageMachine& machine, const std::string& dos_path) {
    const fs::path copy = machine.folder() / "read.tmp";
    machine.mtools("mcopy", {"-o", "-n", dos_path, copy.string()});
    std::string text = contents(copy);
    fs::remove(copy);
    return text;
}

// Tarno started on the machine, at its main menu.
void open_menu(PtyProcess& tarno) {
    if (!tarno.wait_for_output(title_prompt, patience)) throw std::runtime_error("no title");
    tarno.send("x");
    if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu");
    tarno.read_until_quiet(std::chrono::milliseconds(100));
}

// The machine's files with slot 1's two sets of `size` bytes each, written to
// `files` and into the image.
void put_large_sets(const ImageMachine& machine, const fs::path& files, std::size_t size) {
    make_machine_folder(files);
    for (const char* name : {"syscfg.001", "sysexec.001"}) {
        std::ofstream set(files / name, std::ios::binary);
        const std::string line = "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF\r\n";
        for (std::size_t written = 0; written < size; written += line.size()) set << line;
    }
    machine.put_files(files);
}

// F10 from the key to the end of the process.
double activation_seconds(const ImageMachine& machine) {
    PtyProcess tarno(machine.tarno_command(), machine.folder());
    open_menu(tarno);
    const Clock::time_point start = Clock::now();
    tarno.send(keys::f10);
    if (tarno.wait_for_exit(patience).status != 0) throw std::runtime_error("F10 failed");
    return seconds_since(start);
}

void activation_on_image_beside_mcopy(benchmark::State& bench, long mib,
                                      std::vector<std::string> options) {
    const std::size_t size = static_cast<std::size_t>(sized(50, 2)) << 20;
    for (auto _ : bench) {
        ImageMachine machine(image_mib(mib), options);
        testing::TempFolder files;
        put_large_sets(machine, files.path(), size);
        machine.write_out();
        const fs::path baseline_image = machine.copy_image("baseline.img");
        const std::string mcopy = "mcopy -o -i " + baseline_image.string() + " ";
        const ProcessFigures baseline =
            run_command({"sh", "-c",
                         mcopy + (files.path() / "syscfg.001").string() + " ::/CONFIG.SYS && " +
                             mcopy + (files.path() / "sysexec.001").string() +
                             " ::/AUTOEXEC.BAT && sync " + baseline_image.string()},
                        machine.folder() / "mcopy.out");
        if (baseline.status != 0) throw std::runtime_error("mcopy failed");
        const double seconds = activation_seconds(machine);
        if (image_file(machine, "::/CONFIG.SYS") != contents(files.path() / "syscfg.001") ||
            image_file(machine, "::/AUTOEXEC.BAT") != contents(files.path() / "sysexec.001")) {
            bench.SkipWithError("the start-up files are not the sets");
            return;
        }
        bench.SetIterationTime(seconds);
        report(bench, seconds, baseline.seconds);
    }
}
BENCHMARK_CAPTURE(activation_on_image_beside_mcopy, fat32_256mb, 256, {"-F", "32"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(activation_on_image_beside_mcopy, fat32_8gb, 8192, {"-F", "32", "-s", "8"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(activation_on_image_beside_mcopy, fat32_8gb_1_sector, 8192,
                  {"-F", "32", "-s", "1"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::size_t line_count(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    return lines;
}

// F9 with one drive: from the drive count's Enter back to the menu.
double f9_seconds(const ImageMachine& machine) {
    PtyProcess tarno(machine.tarno_command(), machine.folder());
    open_menu(tarno);
    tarno.send(keys::f9);
    if (!tarno.wait_for_output("hard drives", patience)) throw std::runtime_error("no prompt");
    const Clock::time_point enter = Clock::now();
    tarno.send("1\r");
    if (!tarno.wait_for_output(menu_legend, patience)) throw std::runtime_error("no menu after F9");
    const double seconds = seconds_since(enter);
    tarno.send(keys::f1);
    if (tarno.wait_for_exit(patience).status != 0) throw std::runtime_error("F9 run failed");
    return seconds;
}

// F9 beside mdir of the whole tree, on a tree of `full` directories (`quick`
// in a quick run).
void f9_on_image_beside_mdir(benchmark::State& bench, TreeShape full, TreeShape quick) {
    const TreeShape shape = quick_run() ? quick : full;
    ImageMachine machine(sized(256, 64));
    machine.put_machine_files();
    machine.put_tree(shape);
    machine.write_out();
    double mdir_total = 0, tarno_total = 0;
    for (auto _ : bench) {
        const ProcessFigures mdir =
            run_command({"mdir", "-i", machine.image().string(), "-/", "-b", "::/"},
                        machine.folder() / "mdir.out");
        if (mdir.status != 0) throw std::runtime_error("mdir failed");
        const double seconds = f9_seconds(machine);
        bench.SetIterationTime(seconds);
        mdir_total += mdir.seconds;
        tarno_total += seconds;
    }
    // The root line and one line per directory.
    if (line_count(image_file(machine, "::/PATHS.CFG")) != shape.directories() + 1) {
        bench.SkipWithError("paths.cfg does not list every directory");
        return;
    }
    const double runs = static_cast<double>(bench.iterations());
    report(bench, tarno_total / runs, mdir_total / runs);
}
// 10 * (1 + 9 * (1 + 10)) = 1,000 and 10 * (1 + 9 * (1 + 110)) = 10,000
// directories, and the large tree; 20, 200 and 592 in a quick run.
BENCHMARK_CAPTURE(f9_on_image_beside_mdir, dirs_1000, TreeShape{10, 9, 10}, TreeShape{2, 3, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(f9_on_image_beside_mdir, dirs_10000, TreeShape{10, 9, 110}, TreeShape{4, 7, 6})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(f9_on_image_beside_mdir, dirs_30700, tree_of_30700, TreeShape{4, 7, 20})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The largest private memory of a whole run on an image of `mib` MiB:
// start-up (the image's check at open), the menu and F10.
long peak_private_kb(long mib) {
    ImageMachine machine(mib);
    machine.put_machine_files();
    PtyProcess tarno(machine.tarno_command(), machine.folder());
    tarno.watch_memory();
    open_menu(tarno);
    tarno.send(keys::f10);
    if (tarno.wait_for_exit(patience).status != 0) throw std::runtime_error("F10 failed");
    return tarno.peak_private_kb();
}

// FAT32 needs 65,525 clusters: with 512-byte clusters, 33 MiB is the least.
constexpr long smallest_fat32_mib = 33;

void image_size_memory(benchmark::State& bench) {
    for (auto _ : bench) {
        const long large = peak_private_kb(sized(2048, 256));
        report(bench, static_cast<double>(large),
               static_cast<double>(peak_private_kb(smallest_fat32_mib)));
    }
}
BENCHMARK(image_size_memory)->Iterations(1);

}  // namespace

}  // namespace tarno::bench
