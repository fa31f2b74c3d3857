// Balls per second of the headless simulator, as bailsnap-sim bowls them: the real generator with
// the steady clock folded in before every draw, output to /dev/null. The baseline is the same run
// with --trace, which writes the whole board after every ball.
#include "simulation.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

class NullFile {
public:
    NullFile() : file_(std::fopen("/dev/null", "w")) {}
    NullFile(const NullFile&) = delete;
    NullFile& operator=(const NullFile&) = delete;
    ~NullFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    [[nodiscard]] std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

void bowl(benchmark::State& state, bool trace, bool seeded) {
    NullFile out;
    sim::Options options;
    options.innings = static_cast<int>(state.range(0));
    options.trace = trace;
    long long balls = 0;
    for (auto _ : state) {
        if (seeded) {
            options.seed = 1;
        }
        const sim::Summary summary = sim::run(options, out.get());
        balls += summary.balls;
        benchmark::DoNotOptimize(summary.runs);
    }
    state.counters["balls_per_second"] =
        benchmark::Counter(static_cast<double>(balls), benchmark::Counter::kIsRate);
}

void BM_Simulator(benchmark::State& state) {
    bowl(state, false, false);
}
void BM_SimulatorTrace(benchmark::State& state) {
    bowl(state, true, false);
}
// With --seed the clock folded in is the virtual one: what the draws cost without a clock read.
void BM_SimulatorSeeded(benchmark::State& state) {
    bowl(state, false, true);
}

double minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double maximum(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_Simulator)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_SimulatorTrace)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_SimulatorSeeded)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

BENCHMARK_MAIN();
