// A start on a drive C: that is a FAT image, as whole processes beside mdir of
// the program directory on the same image: the start-up to the title and
// --list on images of growing size, --list with a crowded program directory,
// and the start-up with a large tree of directories beside the same start on
// a folder. What a start costs should grow neither with the disk nor with
// what it holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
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

double mdir_seconds(const ImageMachine& machine) {
    const ProcessFigures mdir =
        run_command({"mdir", "-i", machine.image().string(), machine.program_directory()},
                    machine.folder() / "mdir.out");
    if (mdir.status != 0) throw std::runtime_error("mdir failed");
    return mdir.seconds;
}

// `command` on a pseudo terminal in `directory`, from the start of the process
// to the title drawn; the process is then killed.
double seconds_to_title(const std::vector<std::string>& command, const fs::path& directory) {
    PtyProcess tarno(command, directory);
    if (!tarno.wait_for_output(title_prompt, patience)) throw std::runtime_error("no title");
    return std::chrono::duration<double>(Clock::now() - tarno.started()).count();
}

// --list, checked: the machine's menu file names twenty slots.
double list_seconds(const ImageMachine& machine) {
    std::vector<std::string> list = machine.tarno_command();
    list.push_back("--list");
    const fs::path output = machine.folder() / "list.out";
    const ProcessFigures tarno = run_command(list, output);
    const std::string slots = testing::file_text(output);
    if (tarno.status != 0 || std::count(slots.begin(), slots.end(), '\n') != 20)
        throw std::runtime_error("--list failed");
    return tarno.seconds;
}

// Each iteration, mdir of the program directory and then one run of Tarno
// (`tarno` gives its seconds); the row is the means of both.
void beside_mdir(benchmark::State& bench, const ImageMachine& machine,
                 const std::function<double()>& tarno) {
    double mdir_total = 0, tarno_total = 0;
    for (auto _ : bench) {
        mdir_total += mdir_seconds(machine);
        const double seconds = tarno();
        bench.SetIterationTime(seconds);
        tarno_total += seconds;
    }
    const double runs = static_cast<double>(bench.iterations());
    report(bench, tarno_total / runs, mdir_total / runs);
}

// --list, the whole process, on images of growing size.
void list_on_image_beside_mdir(benchmark::State& bench, long mib,
                               std::vector<std::string> options) {
    ImageMachine machine(image_mib(mib), options);
    machine.put_machine_files();
    beside_mdir(bench, machine, [&] { return list_seconds(machine); });
}
BENCHMARK_CAPTURE(list_on_image_beside_mdir, fat16_64mb, 64, {"-F", "16"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(list_on_image_beside_mdir, fat32_2gb, 2048, {"-F", "32", "-s", "8"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(list_on_image_beside_mdir, fat32_8gb, 8192, {"-F", "32", "-s", "8"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(list_on_image_beside_mdir, fat32_8gb_1_sector, 8192, {"-F", "32", "-s", "1"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The start-up to the title on the same images.
void start_up_on_image_beside_mdir(benchmark::State& bench, long mib,
                                   std::vector<std::string> options) {
    ImageMachine machine(image_mib(mib), options);
    machine.put_machine_files();
    beside_mdir(bench, machine,
                [&] { return seconds_to_title(machine.tarno_command(), machine.folder()); });
}
BENCHMARK_CAPTURE(start_up_on_image_beside_mdir, fat16_64mb, 64, {"-F", "16"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up_on_image_beside_mdir, fat32_2gb, 2048, {"-F", "32", "-s", "8"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up_on_image_beside_mdir, fat32_8gb, 8192, {"-F", "32", "-s", "8"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up_on_image_beside_mdir, fat32_8gb_1_sector, 8192, {"-F", "32", "-s", "1"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --list with the program directory C:\TARNO holding 10,000 files (200 in a
// quick run): the machine's and small notes of one line each.
void list_in_crowded_directory_beside_mdir(benchmark::State& bench) {
    ImageMachine machine(sized(256, 64), {"-F", "32"}, "TARNO");
    machine.put_machine_files();
    testing::TempFolder notes;
    const long machine_files = 41;  // the menu file and twenty pairs of sets
    for (long note = machine_files; note < sized(10000, 200); ++note) {
        const std::string name = "NOTE" + std::to_string(note) + ".TXT";
        std::ofstream(notes.path() / name, std::ios::binary) << name << "\r\n";
    }
    machine.put_files(notes.path(), machine.program_directory());
    beside_mdir(bench, machine, [&] { return list_seconds(machine); });
}
BENCHMARK(list_in_crowded_directory_beside_mdir)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The start-up to the title with the large tree of directories on the image,
// beside the same start on a folder with the same tree; mdir of the program
// directory is the target's measure.
void start_up_with_tree_beside_folder(benchmark::State& bench) {
    const TreeShape shape = quick_run() ? TreeShape{4, 7, 20} : tree_of_30700;
    ImageMachine machine(sized(256, 64));
    machine.put_machine_files();
    machine.put_tree(shape);
    testing::TempFolder folder;
    make_machine_folder(folder.path());
    make_folder_tree(folder.path(), shape);
    double mdir_total = 0, folder_total = 0, image_total = 0;
    for (auto _ : bench) {
        mdir_total += mdir_seconds(machine);
        folder_total += seconds_to_title({TARNO_BINARY}, folder.path());
        const double seconds = seconds_to_title(machine.tarno_command(), machine.folder());
        bench.SetIterationTime(seconds);
        image_total += seconds;
    }
    const double runs = static_cast<double>(bench.iterations());
    report(bench, image_total / runs, folder_total / runs);
    bench.counters["mdir_ms"] = mdir_total / runs * 1e3;
}
BENCHMARK(start_up_with_tree_beside_folder)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tarno::bench
