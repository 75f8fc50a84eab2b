#!/usr/bin/env python3
"""Prints the benchmarks' table from Google Benchmark's JSON: each figure, its
baseline from the same run, the ratio and the target, from the medians of the
repetitions. With --no-targets (a quick run) the targets are not checked."""
import json
import sys

MS, KB, MBS = 1e3, 1 / 1024, 1.0
# name, figure, unit, scale, target text, check(figure, baseline)
ROWS = [
    ("idle_cpu", "idle CPU, 10 s at the menu (s)", "busy loop", 1, "< 0.1% of baseline",
     lambda f, b: f < 0.001 * b),
    ("key_latency", "key latency, median (ms)", "cat echo", MS, "< 1.25x",
     lambda f, b: f < 1.25 * b),
    ("writes_per_arrow_move", "write() calls, arrow move", "-", 1, "1", lambda f, b: f <= 1),
    ("writes_per_menu_build", "write() calls, menu build", "-", 1, "1 per frame",
     lambda f, b: f <= 2),
    ("bytes_per_change/arrow_move", "bytes, arrow move", "shortest", 1, "<= 1.3x",
     lambda f, b: f <= 1.3 * b),
    ("bytes_per_change/menu_build", "bytes, menu build", "shortest", 1, "<= 1.3x",
     lambda f, b: f <= 1.3 * b),
    ("bytes_per_change/help_page", "bytes, help page", "shortest", 1, "<= 1.3x",
     lambda f, b: f <= 1.3 * b),
    ("start_up_above_true", "start-up to title (ms)", "true", MS, "< baseline + 10 ms",
     lambda f, b: f < b + 0.010),
    ("start_up_beside_dialog", "start-up to title (ms)", "dialog --msgbox", MS, "< 1x",
     lambda f, b: f < b),
    ("memory_at_menu", "peak memory at menu (MB)", "dialog --menu", KB, "<= 1x",
     lambda f, b: f <= b),
    ("read_item_beside_wc", "read_item throughput (MB/s)", "wc -l", MBS, ">= 0.25x",
     lambda f, b: f >= 0.25 * b),
    ("activation_beside_cp", "F10, 50 MB set (ms)", "2 cp + sync -f", MS, "<= 1.5x",
     lambda f, b: f <= 1.5 * b),
    ("f9_scan_beside_find", "F9 scan, 100,000 dirs (ms)", "find -type d", MS,
     "<= 1.5x, peak < 20 MB", lambda f, b, c: f <= 1.5 * b and c["peak_MB"] < 20),
    ("picker", "F7 picker, longest pause (ms)", "-", MS, "< 10 ms, peak < 20 MB",
     lambda f, b, c: f < 0.010 and c["peak_MB"] < 20),
    ("nesting", "peak memory, 100,000 presses (MB)", "1,000 presses", KB, "<= 1.05x",
     lambda f, b: f <= 1.05 * b),
]


def medians(report):
    runs = {}
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run["run_name"].split("/iterations")[0].split("/manual_time")[0]
        if run.get("run_type") == "aggregate" or name not in runs:
            runs[name] = run
    return runs


def main():
    report = json.load(open(sys.argv[1]))
    check = "--no-targets" not in sys.argv
    runs = medians(report)
    context = report["context"]
    print(f"{context['date']}, {context['host_name']}, {context['num_cpus']} CPUs at "
          f"{context['mhz_per_cpu']} MHz, load {context.get('load_avg', [])}")
    header = ("figure", "value", "baseline", "", "ratio", "target", "")
    lines = [header]
    missed = 0
    for name, figure, baseline_name, scale, target, test in ROWS:
        run = runs.get(name)
        if run is None:
            lines.append((figure, "not run", baseline_name, "", "", target, ""))
            continue
        f, b = run["figure"], run["baseline"]
        ratio = f"{f / b:.3g}" if b else "-"
        extra = f" ({run['peak_MB']:.1f} MB peak)" if "peak_MB" in run else ""
        try:
            met = test(f, b) if test.__code__.co_argcount == 2 else test(f, b, run)
        except KeyError:
            met = False
        missed += 0 if met else 1
        verdict = ("met" if met else "MISSED") if check else ""
        lines.append((figure, f"{f * scale:.4g}{extra}", baseline_name,
                      f"{b * scale:.4g}" if b else "", ratio, target, verdict))
    widths = [max(len(str(line[i])) for line in lines) for i in range(len(header))]
    for line in lines:
        print("| " + " | ".join(str(c).ljust(w) for c, w in zip(line, widths)) + " |")
    return 1 if check and missed else 0


if __name__ == "__main__":
    sys.exit(main())
