/*
 * Supplies the benchmarks with data sizes, a machine folder and result counters.
 */
#include "bench_support.h"

#include <cstdlib>
#include <fstream>

namespace tarno::bench {

// Being set is enough: an empty value or "0" also makes a quick run.
bool quick_run() {
    return std::getenv("TARNO_BENCH_QUICK") != nullptr;
}

long sized(long full, long quick) {
    return quick_run() ? quick : full;
}

void make_machine_folder(const std::filesystem::path& folder) {
    std::ofstream menu(folder / "bootmenu.cfg", std::ios::binary);
    for (int slot = 1; slot <= 20; ++slot) {
        menu << "Configuration number " << slot << "\r\n";
        // Room for three digits and the closing zero: slot 7 gives "007".
        char suffix[4];
        std::snprintf(suffix, sizeof suffix, "%03d", slot);
        std::ofstream(folder / ("syscfg." + std::string(suffix)), std::ios::binary)
            << "*      Configuration number " << slot << "\r\nFILES=30\r\n";
        std::ofstream(folder / ("sysexec." + std::string(suffix)), std::ios::binary)
            << ":      Configuration number " << slot << "\r\nPATH C:\\DOS\r\n";
    }
    // Only the first line of slot 1's set, without FILES=30, so CONFIG.SYS differs from that set
    // until an activation copies it.
    std::ofstream(folder / "CONFIG.SYS", std::ios::binary) << "*      Configuration number 1\r\n";
    std::ofstream(folder / "AUTOEXEC.BAT", std::ios::binary) << ":      Configuration number 1\r\n";
}

// A later call in the same benchmark replaces the earlier values.
void report(benchmark::State& bench, double figure, double baseline) {
    bench.counters["figure"] = figure;
    bench.counters["baseline"] = baseline;
}

}  // namespace tarno::bench
