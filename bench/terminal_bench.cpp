// The program as a user feels it, through a pseudo terminal: idle CPU, the
// redraw after an arrow, the write calls and bytes of a frame, start-up and
// memory, each beside a baseline run at the same time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "machine/terminal/frame_encoder.h"
#include "machine/vt_emulator.h"
#include "process_run.h"
#include "screen_frames.h"
#include "shortest_sequence.h"
#include "support/headless_run.h"

namespace tarno::bench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr milliseconds quiet{150};
constexpr const char* terminal_type = "xterm-256color";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Tarno at its main menu, on a fresh generated drive.
struct MenuRun {
    testing::TempFolder drive;
    std::optional<PtyProcess> tarno;
    // `observer`: sees all the output as it comes.
    explicit MenuRun(std::function<void(std::string_view)> observer = {}) {
        make_machine_folder(drive.path());
        tarno.emplace(std::vector<std::string>{TARNO_BINARY}, drive.path(), terminal_type);
        if (observer) tarno->observe_output(std::move(observer));
        if (!tarno->wait_for_output(title_prompt, patience)) throw std::runtime_error("no title");
        tarno->read_until_quiet(quiet);
    }
    void open_menu() {
        tarno->send("x");
        tarno->read_until_quiet(quiet);
    }
};

void idle_cpu(benchmark::State& bench) {
    const auto length = milliseconds(sized(10000, 300));
    for (auto _ : bench) {
        MenuRun run;
        run.open_menu();
        const ProcessCounters before = counters_of(run.tarno->pid());
        std::this_thread::sleep_for(length);
        const ProcessCounters after = counters_of(run.tarno->pid());
        // Each wake-up is a switch back onto a processor.
        report(bench, static_cast<double>(after.context_switches - before.context_switches), 0);
        bench.counters["cpu_s"] = after.cpu_seconds - before.cpu_seconds;
    }
}
BENCHMARK(idle_cpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bytes through `cat` on a raw pseudo terminal, there and back: the baseline
// of key presses.
class CatEcho {
public:
    CatEcho() : process_({"sh", "-c", "stty raw -echo && echo ready && exec cat"}, folder_.path()) {
        if (!process_.wait_for_output("ready", patience))
            throw std::runtime_error("cat did not start");
        process_.read_until_quiet(quiet);
    }
    double round_trip() {
        const Clock::time_point start = Clock::now();
        process_.send("a");
        if (!process_.read_bytes(1, patience)) throw std::runtime_error("cat did not echo");
        return seconds_between(start, Clock::now());
    }
    // All the bytes sent at once, until the last came back.
    double round_trip(std::string_view bytes) {
        const Clock::time_point start = Clock::now();
        process_.send_draining(bytes);
        process_.read_until_quiet(quiet);
        return seconds_between(start, process_.last_output());
    }

private:
    testing::TempFolder folder_;
    PtyProcess process_;
};

// Each press is timed beside a round trip through cat, so that both meet the
// same load of a shared machine.
void key_latency(benchmark::State& bench) {
    const int presses = static_cast<int>(sized(1000, 20));
    for (auto _ : bench) {
        MenuRun run;
        run.open_menu();
        CatEcho cat;
        // The redraw of both entries is as long for each move the same way, once
        // a first pair of moves has left the colours as every later pair does.
        for (const std::string_view key : {keys::down, keys::up}) {
            run.tarno->send(key);
            run.tarno->read_until_quiet(quiet);
        }
        run.tarno->send(keys::down);
        const std::size_t down_bytes = run.tarno->read_until_quiet(quiet).size();
        run.tarno->send(keys::up);
        const std::size_t up_bytes = run.tarno->read_until_quiet(quiet).size();
        std::vector<double> times, cat_times;
        for (int i = 0; i < presses; ++i) {
            const bool down = i % 2 == 0;
            const Clock::time_point start = Clock::now();
            run.tarno->send(down ? keys::down : keys::up);
            if (!run.tarno->read_bytes(down ? down_bytes : up_bytes, patience))
                throw std::runtime_error("no redraw");
            times.push_back(seconds_between(start, Clock::now()));
            cat_times.push_back(cat.round_trip());
        }
        report(bench, median(times), median(cat_times));
    }
}
BENCHMARK(key_latency)->Iterations(1)->Unit(benchmark::kMillisecond);

// The screen the terminal shows, fed the output as it comes, and when it last
// came to show slot 1 highlighted (blinking).
class ScreenWatch {
public:
    void feed(std::string_view bytes) {
        pending_ += bytes;
        // The emulator takes an escape sequence only in one piece.
        const std::size_t whole = whole_sequences(pending_);
        screen_.feed(std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        const bool selected = slot_one_selected();
        if (selected && !selected_) reached_ = Clock::now();
        selected_ = selected;
    }
    bool slot_one_selected() const {
        return screen_.at(10, 21).blink && !screen_.at(11, 21).blink && !screen_.at(10, 61).blink;
    }
    Clock::time_point reached() const { return reached_; }

private:
    // The length of the bytes up to an escape sequence that has not ended yet.
    static std::size_t whole_sequences(std::string_view bytes) {
        const std::size_t escape = bytes.rfind('\x1b');
        if (escape == std::string_view::npos) return bytes.size();
        const std::string_view rest = bytes.substr(escape + 1);
        bool ended = !rest.empty();
        if (rest.starts_with('[')) {
            ended = rest.substr(1).find_first_of(
                        "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~") !=
                    std::string_view::npos;
        } else if (rest.starts_with('(') || rest.starts_with(')')) {
            ended = rest.size() >= 2;
        }
        return ended ? bytes.size() : escape;
    }

    testing::VtEmulator screen_;
    std::string pending_;
    bool selected_ = false;
    Clock::time_point reached_;
};

// Presses of Down: one alone (slot 2), then a storm in one write that ends at
// slot 1 again, from the write until the terminal shows slot 1; beside cat
// echoing the same bytes.
void key_storm(benchmark::State& bench) {
    const long presses = sized(9999, 199);
    std::string storm;
    for (long i = 0; i < presses; ++i) storm += keys::down;
    for (auto _ : bench) {
        ScreenWatch screen;
        MenuRun run([&screen](std::string_view bytes) { screen.feed(bytes); });
        run.open_menu();
        run.tarno->send(keys::down);
        run.tarno->read_until_quiet(quiet);
        if (screen.slot_one_selected()) throw std::runtime_error("Down did not move");
        const Clock::time_point start = Clock::now();
        run.tarno->send_draining(storm);
        run.tarno->read_until_quiet(milliseconds(500));
        const bool every_press = screen.slot_one_selected();
        const double seconds =
            seconds_between(start, every_press ? screen.reached() : run.tarno->last_output());
        CatEcho cat;
        report(bench, seconds, cat.round_trip(storm));
        bench.counters["every_press"] = every_press ? 1 : 0;
    }
}
BENCHMARK(key_storm)->Iterations(1)->Unit(benchmark::kMillisecond);

// The write calls and bytes of the frames on the way: the menu build from the
// title screen, a Down move, the first help page.
struct FrameOutput {
    long writes = 0;
    std::size_t bytes = 0;
};
struct FrameOutputs {
    FrameOutput menu, down, help;
};

FrameOutput frame_after(MenuRun& run, std::string_view key) {
    const long before = counters_of(run.tarno->pid()).write_calls;
    run.tarno->send(key);
    FrameOutput frame;
    frame.bytes = run.tarno->read_until_quiet(quiet).size();
    frame.writes = counters_of(run.tarno->pid()).write_calls - before;
    return frame;
}

FrameOutputs frame_outputs() {
    MenuRun run;
    FrameOutputs outputs;
    outputs.menu = frame_after(run, "x");
    outputs.down = frame_after(run, keys::down);
    outputs.help = frame_after(run, keys::f5);
    return outputs;
}

void writes_per_arrow_move(benchmark::State& bench) {
    for (auto _ : bench) report(bench, static_cast<double>(frame_outputs().down.writes), 0);
}
BENCHMARK(writes_per_arrow_move)->Iterations(1);

void writes_per_menu_build(benchmark::State& bench) {
    for (auto _ : bench) report(bench, static_cast<double>(frame_outputs().menu.writes), 0);
}
BENCHMARK(writes_per_menu_build)->Iterations(1);

void writes_per_help_page(benchmark::State& bench) {
    for (auto _ : bench) report(bench, static_cast<double>(frame_outputs().help.writes), 0);
}
BENCHMARK(writes_per_help_page)->Iterations(1);

// The pen the terminal has after each of the frames, as the program's encoder
// leaves it: where the next frame's shortest sequence starts.
std::vector<std::optional<std::uint8_t>> pens_after(
    const std::vector<const machine::ScreenImage*>& images) {
    machine::TerminalForm form;
    form.depth = machine::ColourDepth::sixteen;
    form.glyphs = machine::GlyphSet::unicode;
    machine::FrameEncoder encoder(machine::describe_terminal(terminal_type), form);
    std::vector<std::optional<std::uint8_t>> pens;
    for (const machine::ScreenImage* image : images) {
        encoder.frame(*image);
        pens.push_back(encoder.pen_attribute());
    }
    return pens;
}

void bytes_per_change(benchmark::State& bench, int which) {
    const MenuFrames frames = menu_frames();
    const machine::ScreenImage* steps[][2] = {{&frames.menu, &frames.after_down},
                                              {&frames.title, &frames.menu},
                                              {&frames.after_down, &frames.help_page}};
    // The order the program shows them in.
    const std::vector<const machine::ScreenImage*> shown = {&frames.title, &frames.menu,
                                                            &frames.after_down};
    const std::vector<std::optional<std::uint8_t>> pens = pens_after(shown);
    const auto before = std::find(shown.begin(), shown.end(), steps[which][0]) - shown.begin();
    const std::size_t shortest = shortest_sequence_bytes(
        *steps[which][0], *steps[which][1], terminal_type, pens[static_cast<std::size_t>(before)]);
    for (auto _ : bench) {
        const FrameOutputs outputs = frame_outputs();
        const FrameOutput* output[] = {&outputs.down, &outputs.menu, &outputs.help};
        report(bench, static_cast<double>(output[which]->bytes), static_cast<double>(shortest));
    }
}
BENCHMARK_CAPTURE(bytes_per_change, arrow_move, 0)->Iterations(1);
BENCHMARK_CAPTURE(bytes_per_change, menu_build, 1)->Iterations(1);
BENCHMARK_CAPTURE(bytes_per_change, help_page, 2)->Iterations(1);

// From the start of the process until `text` came; the process is then killed.
double seconds_until(const std::vector<std::string>& command, std::string_view text) {
    testing::TempFolder drive;
    make_machine_folder(drive.path());
    PtyProcess process(command, drive.path(), terminal_type);
    if (!process.wait_for_output(text, patience)) throw std::runtime_error("no output");
    return seconds_between(process.started(), Clock::now());
}

// dialog's menu of twenty entries.
std::vector<std::string> dialog_menu() {
    std::vector<std::string> menu = {"dialog", "--menu", "Pick one", "25", "60", "20"};
    for (int entry = 1; entry <= 20; ++entry) {
        menu.push_back(std::to_string(entry));
        menu.push_back("Configuration number " + std::to_string(entry));
    }
    return menu;
}

void start_up_beside_dialog(benchmark::State& bench) {
    for (auto _ : bench) {
        report(bench, seconds_until({TARNO_BINARY}, title_prompt),
               seconds_until(dialog_menu(), "Configuration number 2"));
    }
}
BENCHMARK(start_up_beside_dialog)->Iterations(1)->Unit(benchmark::kMillisecond);

// Tarno at its menu and dialog's menu, side by side. The binary is written to
// disk first: the pages of a file just built are dirty in the page cache until
// then, and would count as the process's Private_Dirty.
MemoryFigures memory_at_menu(bool tarno) {
    const int binary = ::open(TARNO_BINARY, O_RDONLY);
    if (binary < 0 || ::fdatasync(binary) != 0) throw std::runtime_error("no binary");
    ::close(binary);
    MenuRun run;
    run.open_menu();
    testing::TempFolder folder;
    PtyProcess dialog(dialog_menu(), folder.path(), terminal_type);
    if (!dialog.wait_for_output("Pick one", patience)) throw std::runtime_error("no dialog");
    dialog.read_until_quiet(quiet);
    return memory_of(tarno ? run.tarno->pid() : dialog.pid());
}

void proportional_memory_at_menu(benchmark::State& bench) {
    for (auto _ : bench) {
        report(bench, static_cast<double>(memory_at_menu(true).proportional),
               static_cast<double>(memory_at_menu(false).proportional));
    }
}
BENCHMARK(proportional_memory_at_menu)->Iterations(1);

// The process's own pages, clean and dirty: what it costs whoever else maps
// the same libraries (PSS shares those out by how many do at that moment).
void private_memory_at_menu(benchmark::State& bench) {
    for (auto _ : bench) {
        report(bench, static_cast<double>(memory_at_menu(true).private_all),
               static_cast<double>(memory_at_menu(false).private_all));
    }
}
BENCHMARK(private_memory_at_menu)->Iterations(1);

void private_dirty_memory_at_menu(benchmark::State& bench) {
    for (auto _ : bench) {
        report(bench, static_cast<double>(memory_at_menu(true).private_dirty),
               static_cast<double>(memory_at_menu(false).private_dirty));
    }
}
BENCHMARK(private_dirty_memory_at_menu)->Iterations(1);

// F5 and Down in turn, `pairs` times, then F1: the largest private memory of
// the run. The presses go in parts that the program takes in before the next:
// past 64 KiB of pending input it drops presses, F1 among them.
long nesting_peak_kb(long pairs) {
    MenuRun run;
    run.open_menu();
    run.tarno->watch_memory();
    constexpr long pairs_per_part = 2000;
    for (long sent = 0; sent < pairs; sent += pairs_per_part) {
        std::string presses;
        for (long i = sent; i < std::min(pairs, sent + pairs_per_part); ++i) {
            presses += keys::f5;
            presses += keys::down;
        }
        run.tarno->send_draining(presses);
        run.tarno->read_until_quiet(quiet);
    }
    const long peak = run.tarno->peak_private_kb();
    run.tarno->send_draining(keys::f1);
    if (run.tarno->wait_for_exit(patience).status != 0) throw std::runtime_error("no end");
    run.tarno.reset();
    return peak;
}

void nesting(benchmark::State& bench) {
    for (auto _ : bench) {
        const long many = nesting_peak_kb(sized(50000, 100));
        report(bench, static_cast<double>(many), static_cast<double>(nesting_peak_kb(500)));
    }
}
BENCHMARK(nesting)->Iterations(1)->Unit(benchmark::kMillisecond);

// F7's picker over a generated catalogue, Space pressed for each path: the
// wait for each path to be shown, and the private memory after the first
// hundredth of the paths and at the end.
struct PickerFigures {
    double median = 0, percentile_99 = 0;
    long early_kb = 0, late_kb = 0;
};

PickerFigures picker_run() {
    const long paths = sized(1000000, 1000);
    MenuRun run;
    {
        std::ofstream catalogue(run.drive.path() / "paths.cfg", std::ios::binary);
        catalogue << "c:\\\r\n";
        for (long i = 1; i < paths; ++i)
            catalogue << "c:\\DIR" << i / 1000 << "\\SUB" << i % 1000 << "\r\n";
    }
    run.open_menu();
    run.tarno->send(keys::f7);
    if (!run.tarno->wait_for_output("to skip", patience)) throw std::runtime_error("no picker");
    run.tarno->read_until_quiet(quiet);
    PickerFigures figures;
    std::vector<double> pauses;
    pauses.reserve(static_cast<std::size_t>(paths));
    for (long i = 0; i + 1 < paths; ++i) {
        const Clock::time_point start = Clock::now();
        run.tarno->send(" ");
        if (!run.tarno->read_some(patience)) throw std::runtime_error("no next path");
        pauses.push_back(seconds_between(start, Clock::now()));
        if (i == paths / 100) figures.early_kb = memory_of(run.tarno->pid()).private_all;
    }
    figures.late_kb = memory_of(run.tarno->pid()).private_all;
    std::sort(pauses.begin(), pauses.end());
    figures.median = pauses[pauses.size() / 2];
    figures.percentile_99 = pauses[pauses.size() * 99 / 100];
    return figures;
}

// One run gives the three rows.
const PickerFigures& picker_figures() {
    static const PickerFigures figures = picker_run();
    return figures;
}

void picker_median_pause(benchmark::State& bench) {
    for (auto _ : bench) report(bench, picker_figures().median, 0);
}
BENCHMARK(picker_median_pause)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void picker_99th_percentile_pause(benchmark::State& bench) {
    for (auto _ : bench) report(bench, picker_figures().percentile_99, 0);
}
BENCHMARK(picker_99th_percentile_pause)->Iterations(1)->Repetitions(1);

void picker_memory(benchmark::State& bench) {
    for (auto _ : bench) {
        report(bench, static_cast<double>(picker_figures().late_kb),
               static_cast<double>(picker_figures().early_kb));
    }
}
BENCHMARK(picker_memory)->Iterations(1)->Repetitions(1);

}  // namespace

}  // namespace tarno::bench
