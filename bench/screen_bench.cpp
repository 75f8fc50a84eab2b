// The cost of printing through the console: a full menu build's worth of
// print calls, each with its event checkpoint.

#include <benchmark/benchmark.h>

#include "shell/main_menu.h"
#include "support/headless_run.h"

namespace {

void print_a_screen(benchmark::State& bench) {
    tarno::testing::HeadlessRun run;
    tarno::console::Console& console = *run.console;
    for (auto _ : bench) {
        console.set_colours(7, 1);
        console.clear_screen();
        for (int row = 1; row <= 24; ++row) {
            console.place_cursor(row, 1);
            console.print_text("DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF", false);
            console.tab_to(60);
            console.print_formatted("###,###,###", row * 12345, true);
        }
    }
    bench.SetItemsProcessed(bench.iterations() * 24);
}
BENCHMARK(print_a_screen);

void draw_the_legend(benchmark::State& bench) {
    tarno::testing::HeadlessRun run;
    for (auto _ : bench) tarno::shell::draw_key_legend(*run.console);
}
BENCHMARK(draw_the_legend);

}  // namespace
