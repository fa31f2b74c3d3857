// Balls per second of the headless simulator, as bailsnap-sim bowls them: the real generator with
// the coarse clock folded in before every draw, output to /dev/null. The baselines are the same
// run with --trace, which writes the whole board after every ball, and a loop that makes the
// same draws from the same generator and looks each up in its table, with nothing of the
// innings around them: the floor that the engine's bookkeeping is measured against.
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/virtual_time.h"
#include "innings/outcome_tables.h"
#include "simulation.h"

#include <algorithm>
#include <array>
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

// A ball's draws as the engine makes them: the striker's table, then the dot ball's commentary,
// the extra, or the appeal's verdict and, when out, the mode of dismissal. The striker is taken
// to be the next man in, so the four tables come in about an innings' proportions. The clock is
// the one the simulator folds in: the coarse clock unseeded, the virtual one with --seed.
template <typename FoldedClock> void lookUp(benchmark::State& state) {
    using namespace innings;
    static constexpr std::array<const BallTable*, kBatsmen> kTables{
        &kRandomvar,  &kRandomvar,  &kRandomvar2, &kRandomvar2, &kRandomvar2, &kRandomvar2,
        &kRandomvar3, &kRandomvar3, &kRandomvar4, &kRandomvar4, &kRandomvar4};
    FoldedClock clock;
    host::ClockFoldedRandom random(1, clock);
    const int ballsPerIteration = static_cast<int>(state.range(0));
    long long balls = 0;
    long long checksum = 0;
    std::size_t wickets = 0;
    for (auto _ : state) {
        for (int i = 0; i < ballsPerIteration; ++i) {
            const BallTable& table = *kTables[wickets];
            switch (ballFor(table, random.roll(table.n))) {
            case Ball::Dot:
                checksum += rowFor<Commentary>(kDotBall, random.roll(kDotBallN)).high;
                break;
            case Ball::Extra:
                checksum += rowFor<ExtraRow>(kExtras, random.roll(kExtraN)).runs;
                break;
            case Ball::Appeal:
                if (random.roll(kVerdictN) > kDroppedDraw) {
                    checksum += rowFor<Dismissal>(kDismissals, random.roll(kDismissalN)).high;
                    wickets = (wickets + 1) % kAllOut;
                }
                break;
            default:
                ++checksum;
                break;
            }
        }
        balls += ballsPerIteration;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["balls_per_second"] =
        benchmark::Counter(static_cast<double>(balls), benchmark::Counter::kIsRate);
}

void BM_TableLookupLoop(benchmark::State& state) {
    lookUp<host::CoarseClock>(state);
}
void BM_TableLookupLoopSeeded(benchmark::State& state) {
    lookUp<host::VirtualClock>(state);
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

BENCHMARK(BM_TableLookupLoop)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

BENCHMARK(BM_TableLookupLoopSeeded)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

BENCHMARK_MAIN();
