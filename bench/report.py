#!/usr/bin/env python3
"""Writes docs/performance.md from the JSON results that scripts/bench collected.

usage: report.py RESULTS-DIR OUTPUT.md
Every figure is printed as its median with the min-max over the repeated runs, beside its target
and its baseline measured in the same run. A figure whose results are missing is listed as not
measured, with the reason scripts/bench left in RESULTS-DIR/skipped.txt.
"""
import datetime
import json
import os
import platform
import statistics
import sys


def load(results, name):
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def spread(values, fmt):
    values = sorted(values)
    if not values:
        return "—"
    med = statistics.median(values)
    if len(values) == 1:
        return fmt(med)
    return f"{fmt(med)} ({fmt(values[0])}–{fmt(values[-1])})"


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = (len(values) - 1) * p / 100.0
    low = int(k)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (k - low)


def millions(v):
    return f"{v / 1e6:.2f} M"


def ms(v):
    return f"{v:.1f} ms"


def ms3(v):
    return f"{v:.3f} ms"


def fine_ms(v):
    return f"{v:.2f} ms" if v < 10 else f"{v:.0f} ms"


def pct(v):
    return f"{v:.2f}%"


def mb(v):
    return f"{v / 1024:.1f} MB"


def benchmark_rates(data, name):
    """balls_per_second of every repetition of one Google Benchmark."""
    return [b["balls_per_second"] for b in data["benchmarks"]
            if b.get("run_name", "").startswith(name + "/") and b.get("run_type") == "iteration"]


class Row:
    def __init__(self, figure, target, measured, baseline, met, note="", short=""):
        self.figure, self.target, self.measured = figure, target, measured
        self.baseline, self.met, self.note = baseline, met, note
        self.short = short or figure


def simulator_rows(results):
    data = load(results, "simulator.json")
    if data is None:
        return []
    plain = benchmark_rates(data, "BM_Simulator")
    trace = benchmark_rates(data, "BM_SimulatorTrace")
    seeded = benchmark_rates(data, "BM_SimulatorSeeded")
    loop = benchmark_rates(data, "BM_TableLookupLoop")
    loop_seeded = benchmark_rates(data, "BM_TableLookupLoopSeeded")
    ratio = statistics.median(plain) / statistics.median(trace)
    share = statistics.median(plain) / statistics.median(loop)
    return [Row("bailsnap-sim without --trace: balls per second, one core (real generator, "
                "coarse clock folded into every draw)", "≥ 20.00 M",
                spread(plain, millions),
                f"table look-up loop, the same draws from the same generator: "
                f"{spread(loop, millions)} (the simulator runs at {share:.2f}× its rate); "
                f"with --trace: {spread(trace, millions)} ({ratio:.0f}× slower)",
                statistics.median(plain) >= 20e6,
                f"with --seed (virtual clock folded in): {spread(seeded, millions)}, beside the "
                f"look-up loop folding in the virtual clock: {spread(loop_seeded, millions)}",
                "Simulator")]


def launch_rows(results):
    rows = []
    game = load(results, "startup-game.json")
    minimal = load(results, "startup-minimal.json")
    if game and minimal:
        rows.append(Row("start-up: launch of bailsnap to the introduction window mapped (Xvfb)",
                        "≤ 250 ms median", spread(game["startup_ms"], ms),
                        f"minimal Qt Widgets program: {spread(minimal['startup_ms'], ms)}",
                        statistics.median(game["startup_ms"]) <= 250))
    game = load(results, "rss-game.json")
    minimal = load(results, "rss-minimal.json")
    if game and minimal:
        shown = [run[-1] for run in game["rss_kb"]]
        base = [run[-1] for run in minimal["rss_kb"]]
        above = statistics.median(shown) - statistics.median(base)
        width, height = game.get("window_size", (0, 0))
        rows.append(Row("resident memory of bailsnap with the scoreboard shown (Xvfb), above a "
                        "minimal Qt Widgets program showing one window of the scoreboard's size "
                        f"({width} × {height})", "≤ 3.0 MB above the baseline",
                        f"{spread(shown, mb)}: {mb(above)} above",
                        f"minimal Qt Widgets program: {spread(base, mb)}", above <= 3 * 1024))
    return rows


def process_cpu_rows(results):
    game = load(results, "cpu-process-super-fast.json")
    minimal = load(results, "cpu-process-minimal.json")
    if game is None or minimal is None:
        return []
    shares = [v for run in game["cpu_percent"] for v in run]
    base = [v for run in minimal["cpu_percent"] for v in run]
    ratio = statistics.median(shares) / max(statistics.median(base), 1e-9)
    return [Row("CPU of the bailsnap process at \"Super Fast\", share of one core, beside a "
                "minimal Qt Widgets program that sets eight labels twenty times a second "
                f"({len(shares)} windows of 5 s each)", "≤ 0.85× the minimal program",
                f"{spread(shares, pct)}: {ratio:.2f}× the minimal program",
                f"minimal program: {spread(base, pct)}", ratio <= 0.85)]


def cpu_rows(results):
    rows = []
    for speed, target in (("super-fast", 3.0), ("normal", 0.5)):
        data = load(results, f"cpu-{speed}.json")
        if data is None:
            continue
        real = data["shares"]
        spin = data["baseline_shares"]
        ratio = statistics.median(spin) / max(statistics.median(real), 1e-9)
        note = ""
        process = load(results, f"cpu-process-{speed}.json")
        if process is not None:
            shares = [v for run in process["cpu_percent"] for v in run]
            note = (f"the bailsnap process itself, driven from the keyboard through XTest: "
                    f"{spread(shares, pct)} over {len(shares)} windows of 5 s")
        rows.append(Row(f"CPU of the running game, share of one core, at \"{data['speed']}\" "
                        f"({data['note']})", f"≤ {target:g}%", spread(real, pct),
                        f"timer spinning on the event loop: {spread(spin, pct)}; "
                        f"{ratio:.0f}× more", statistics.median(real) <= target, note,
                        f"CPU share at \"{data['speed']}\""))
    return rows


def overshoot_rows(results):
    data = load(results, "overshoot.json")
    if data is None:
        return []
    real = data["overshoot_ms"]
    spin = data["baseline_overshoot_ms"]
    med, p99 = statistics.median(real), percentile(real, 99)
    return [Row(f"pause overshoot, {len(real)} pauses of {data['delay_s']:g} s on the real Qt timer "
                "(time past the delay at which the ball is bowled)",
                "median ≤ 1 ms, 99th percentile ≤ 5 ms",
                f"median {ms3(med)}, p99 {ms3(p99)}, max {ms3(max(real))}",
                f"spinning timer: median {ms3(statistics.median(spin))}, "
                f"p99 {ms3(percentile(spin, 99))}, max {ms3(max(spin))}",
                med <= 1.0 and p99 <= 5.0)]


def growth_rows(results):
    runs = []
    for k in range(1, 10):
        data = load(results, f"memory-growth-{k}.json")
        if data is not None:
            runs.append(data)
    if not runs:
        return []
    innings = runs[0]["innings"]
    growth = [r["rss_kb"][-1] - r["rss_kb"][1] for r in runs]
    warmup = [r["rss_kb"][1] - r["rss_kb"][0] for r in runs]
    return [Row(f"resident memory growth over {innings} innings played through \"  Play again?\" "
                f"at no delay (scripted, {len(runs)} runs)", "≤ 2 MB", spread(growth, mb), "—",
                statistics.median(growth) <= 2048,
                f"measured after one warm-up innings, which itself adds {spread(warmup, mb)} "
                "once (the message boxes' look, icons and fonts are loaded)", "Memory growth")]


def answer_rows(results):
    data = load(results, "answer-latency.json")
    if data is None:
        return []
    by_phase = {}
    for entry in data["phases"]:
        by_phase.setdefault(entry["phase"], {})[entry["key"]] = entry
    rows = []
    for phase, keys in by_phase.items():
        def figures(field):
            return "; ".join(
                f"{'review keys' if key == 'review' else key}: median "
                f"{fine_ms(statistics.median(e[field])) if e[field] else '—'}, worst "
                f"{fine_ms(max(e[field])) if e[field] else '—'}" for key, e in keys.items())
        received = [v for e in keys.values() for v in e["received_ms"]]
        presses = {key: len(e["received_ms"]) + e["unanswered"] for key, e in keys.items()}
        unanswered = sum(e["unanswered"] for e in keys.values())
        where = ("in the all-out box" if "box" in phase else
                 f"at the {phase}" if phase == "starting pace" else f"at \"{phase}\"")
        note = f"the voice asked: {figures('asked_ms')}"
        if unanswered:
            note += f"; {unanswered} presses never answered within 15 s"
        rows.append(Row(f"answer latency {where}: from a key's delivery to the speech server "
                        f"holding the answer's text ({presses.get('review', 0)} presses of Page "
                        f"Up and W in turn, {presses.get('F9', 0)} of F9; a voice of "
                        f"{data['per_word_ms']} ms a word)", "≤ 300 ms",
                        figures("received_ms"), "—",
                        bool(received) and max(received) <= 300 and not unanswered, note,
                        f"Answer latency {where}"))
    return rows


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.machine()


def main():
    results, output = sys.argv[1], sys.argv[2]
    rows = (cpu_rows(results) + process_cpu_rows(results) + overshoot_rows(results) +
            answer_rows(results) + simulator_rows(results) + launch_rows(results) +
            growth_rows(results))
    skipped = []
    skipped_path = os.path.join(results, "skipped.txt")
    if os.path.exists(skipped_path):
        with open(skipped_path, encoding="utf-8") as f:
            skipped = [line.strip() for line in f if line.strip()]

    out = []
    out.append("# Performance")
    out.append("")
    out.append("Written by `scripts/bench`, which builds the release preset, runs every benchmark "
               "in `bench/` and measures each figure beside its baseline in the same run. Figures "
               "are medians with the min–max over the repeated runs in brackets. Timings are "
               "measured here, never asserted by a test: these machines are shared and noisy.")
    out.append("")
    out.append(f"- Date: {datetime.date.today().isoformat()}")
    out.append(f"- Machine: {os.cpu_count()} cores ({cpu_model()}), "
               f"{platform.system()} {platform.release()}")
    out.append("")
    out.append("| Figure | Target | Measured | Baseline, same run | Met |")
    out.append("|---|---|---|---|---|")
    for r in rows:
        out.append(f"| {r.figure} | {r.target} | {r.measured} | {r.baseline} | "
                   f"{'yes' if r.met else '**no**'} |")
    notes = [r for r in rows if r.note]
    if notes:
        out.append("")
        for r in notes:
            out.append(f"- {r.short}: {r.note}")
    if skipped:
        out.append("")
        out.append("Not measured in this run:")
        out.append("")
        for line in skipped:
            out.append(f"- {line}")
    methods = os.path.join(os.path.dirname(os.path.abspath(__file__)), "methods.md")
    if os.path.exists(methods):
        out.append("")
        with open(methods, encoding="utf-8") as f:
            out.append(f.read().rstrip())
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
