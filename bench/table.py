#!/usr/bin/env python3
"""Prints the benchmarks' table from Google Benchmark's JSON: each figure, its
baseline from the same run, the ratio and the target, from the medians of the
repetitions. With --no-targets (a quick run) the targets are not checked."""
import json
import sys

MS, KB, ONE = 1e3, 1 / 1024, 1.0
# name, figure, baseline, scale, target text, check(figure, baseline, counters)
ROWS = [
    ("idle_cpu", "wake-ups, 10 s idle at the menu", "-", ONE, "0",
     lambda f, b, c: f == 0),
    ("key_latency", "key latency, Down, median (ms)", "cat echo", MS, "<= 1.05x",
     lambda f, b, c: f <= 1.05 * b),
    ("key_storm", "9,999 Down in one write, slot 2 to slot 1 (ms)", "cat echo", MS,
     "<= 5x, slot 1 again", lambda f, b, c: f <= 5 * b and c["every_press"] == 1),
    ("bytes_per_change/arrow_move", "bytes, arrow move", "shortest from the pen left",
     ONE, "<= 1.05x", lambda f, b, c: f <= 1.05 * b),
    ("bytes_per_change/menu_build", "bytes, menu build", "shortest from the pen left", ONE,
     "<= 1.15x",
     lambda f, b, c: f <= 1.15 * b),
    ("bytes_per_change/help_page", "bytes, help page", "shortest from the pen left", ONE,
     "<= 1.15x",
     lambda f, b, c: f <= 1.15 * b),
    ("writes_per_arrow_move", "write() calls, arrow move", "-", ONE, "1", lambda f, b, c: f <= 1),
    ("writes_per_menu_build", "write() calls, menu build", "-", ONE, "1", lambda f, b, c: f <= 1),
    ("writes_per_help_page", "write() calls, help page", "-", ONE, "1", lambda f, b, c: f <= 1),
    ("start_up_beside_dialog", "start-up to the title (ms), information", "dialog --menu", MS,
     "-", None),
    ("private_memory_at_menu", "Private_Clean + Private_Dirty at the menu (kB)", "dialog --menu",
     ONE, "<= 1x", lambda f, b, c: f <= b),
    ("proportional_memory_at_menu", "PSS at the menu (kB), information", "dialog --menu", ONE,
     "-", None),
    ("private_dirty_memory_at_menu", "Private_Dirty at the menu (kB), information",
     "dialog --menu", ONE, "-", None),
    ("menu_build_with_large_menu_file", "menu build, 100 MB menu file (ms)", "20 names", MS,
     "<= 1.1x", lambda f, b, c: f <= 1.1 * b),
    ("read_item_beside_wc", "read_item, 100 MB (MB/s)", "wc -l", ONE, ">= 0.15x",
     lambda f, b, c: f >= 0.15 * b),
    ("read_item_beside_awk", "read_item, 100 MB (MB/s)", "awk -F,", ONE, ">= 1.5x",
     lambda f, b, c: f >= 1.5 * b),
    ("menu_rewrite_beside_awk", "F3's rewrite, 100 MB menu file (MB/s)", "awk -F, {print}", ONE,
     ">= 1x", lambda f, b, c: f >= b),
    ("activation_beside_cp", "F10, two 50 MB sets (ms)", "cp, cp, fsync", MS, "<= 1x",
     lambda f, b, c: f <= b),
    ("f9_scan_beside_find", "F9, 100,000 dirs (ms)", "find -type d", MS,
     "<= 1.1x, private < 4 MB", lambda f, b, c: f <= 1.1 * b and c["peak_private_MB"] < 4),
    ("activation_on_image_beside_mcopy/fat32_256mb",
     "F10 on a 256 MB image, two 50 MB sets (ms)", "mcopy -o, sync", MS, "<= 1.5x",
     lambda f, b, c: f <= 1.5 * b),
    ("activation_on_image_beside_mcopy/fat32_8gb",
     "F10 on an 8 GB FAT32, 4 KB clusters, two 50 MB sets (ms)", "mcopy -o, sync", MS,
     "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("activation_on_image_beside_mcopy/fat32_8gb_1_sector",
     "F10 on an 8 GB FAT32, 1-sector clusters, two 50 MB sets (ms)", "mcopy -o, sync", MS,
     "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("f9_on_image_beside_mdir/dirs_1000", "F9 on an image, 1,000 dirs (ms)", "mdir -/ -b", MS,
     "<= 1.1x", lambda f, b, c: f <= 1.1 * b),
    ("f9_on_image_beside_mdir/dirs_10000", "F9 on an image, 10,000 dirs (ms)", "mdir -/ -b", MS,
     "<= 1.1x", lambda f, b, c: f <= 1.1 * b),
    ("f9_on_image_beside_mdir/dirs_30700", "F9 on an image, 30,700 dirs (ms)", "mdir -/ -b", MS,
     "<= 1.1x", lambda f, b, c: f <= 1.1 * b),
    ("start_up_on_image_beside_mdir/fat16_64mb", "start-up to the title, 64 MB FAT16 image (ms)",
     "mdir", MS, "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("start_up_on_image_beside_mdir/fat32_2gb", "start-up to the title, 2 GB FAT32 image (ms)",
     "mdir", MS, "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("start_up_on_image_beside_mdir/fat32_8gb",
     "start-up to the title, 8 GB FAT32, 4 KB clusters (ms)", "mdir", MS, "<= 1.5x",
     lambda f, b, c: f <= 1.5 * b),
    ("start_up_on_image_beside_mdir/fat32_8gb_1_sector",
     "start-up to the title, 8 GB FAT32, 1-sector clusters (ms)", "mdir", MS, "<= 1.5x",
     lambda f, b, c: f <= 1.5 * b),
    ("start_up_with_tree_beside_folder", "start-up to the title, 30,700 dirs on an image (ms)",
     "folder machine", MS, "<= 1.5x mdir", lambda f, b, c: f <= 1.5 * c["mdir_ms"] / MS),
    ("list_on_image_beside_mdir/fat16_64mb", "--list, 64 MB FAT16 image (ms)", "mdir", MS,
     "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("list_on_image_beside_mdir/fat32_2gb", "--list, 2 GB FAT32 image (ms)", "mdir", MS,
     "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("list_on_image_beside_mdir/fat32_8gb", "--list, 8 GB FAT32, 4 KB clusters (ms)", "mdir",
     MS, "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("list_on_image_beside_mdir/fat32_8gb_1_sector",
     "--list, 8 GB FAT32, 1-sector clusters (ms)", "mdir", MS, "<= 1.5x",
     lambda f, b, c: f <= 1.5 * b),
    ("list_in_crowded_directory_beside_mdir", "--list, C:\\TARNO holding 10,000 files (ms)",
     "mdir", MS, "<= 1.5x", lambda f, b, c: f <= 1.5 * b),
    ("image_size_memory", "private memory, 2 GB FAT32 image (kB)", "33 MB image", ONE,
     "<= +1 MB", lambda f, b, c: f - b <= 1024),
    ("picker_median_pause", "F7 picker, 1,000,000 paths, median pause (ms)", "-", MS, "< 1 ms",
     lambda f, b, c: f < 0.001),
    ("picker_99th_percentile_pause", "F7 picker, 99th percentile pause (ms)", "-", MS,
     "< 1 ms", lambda f, b, c: f < 0.001),
    ("picker_memory", "F7 picker, private memory at the end (kB)", "after 1%", ONE,
     "<= 1.02x", lambda f, b, c: f <= 1.02 * b),
    ("nesting", "private memory, 100,000 nested events (kB)", "1,000 events", ONE,
     "<= 1.02x", lambda f, b, c: f <= 1.02 * b),
]

EXTRAS = {"peak_private_MB": "{:.2f} MB private", "mdir_ms": "mdir {:.4g} ms",
          "every_press": None}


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
        extra = "".join(f" ({form.format(run[key])})" for key, form in EXTRAS.items()
                        if form and key in run)
        if "every_press" in run and run["every_press"] != 1:
            extra += " (presses lost)"
        try:
            met = test is None or test(f, b, run)
        except KeyError:
            met = False
        missed += 0 if met else 1
        verdict = ("met" if met else "MISSED") if check and test else ""
        lines.append((figure, f"{f * scale:.4g}{extra}", baseline_name,
                      f"{b * scale:.4g}" if b else "", ratio, target, verdict))
    widths = [max(len(str(line[i])) for line in lines) for i in range(len(header))]
    for line in lines:
        print("| " + " | ".join(str(c).ljust(w) for c, w in zip(line, widths)) + " |")
    return 1 if check and missed else 0


if __name__ == "__main__":
    sys.exit(main())
