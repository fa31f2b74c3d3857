// CPU used while an innings is bowled in the scoreboard window on the display, as a share of one
// core, with the game's Qt timer and, as the baseline, with a timer that wakes the innings again
// and again from the event loop at the same delays. The engine, clock, random source and window are
// the game's own; the process's CPU time of every thread is sampled over consecutive windows of
// wall time, after a warm-up, while the innings runs.
//
// usage: bench_cpu_share --speed super-fast|normal [--windows N] [--seconds S]
//                        [--baseline-seconds S] [--warmup S]
// Prints {"speed":..., "note":..., "shares":[...], "baseline_shares":[...]} (percent).
#include "host/clock_folded_random.h"
#include "host/coarse_clock.h"
#include "host/steady_clock.h"
#include "play/innings_controller.h"
#include "play/qt_services.h"
#include "qt_bench_support.h"
#include "windows/scoreboard.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

namespace {

struct Plan {
    innings::Speed speed;
    int windows;
    double seconds;
    double warmup;
};

// Samples the process's CPU time every `seconds` of wall time after the warm-up, and asks the
// scoreboard to declare once every window has been measured.
class Sampler {
public:
    Sampler(const Plan& plan, std::vector<double>& shares) : plan_(plan), shares_(shares) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { sample(); });
    }

    // Measures while `scoreboard` bowls; returns when its innings has ended.
    void play(windows::Scoreboard& scoreboard, bench::Finish& finish) {
        board_ = &scoreboard;
        started_ = false;
        timer_.start(static_cast<int>(plan_.warmup * 1000));
        const innings::Speed speed = plan_.speed;
        QTimer::singleShot(0, &scoreboard,
                           [&scoreboard, speed] { scoreboard.speedAction(speed)->trigger(); });
        scoreboard.playButton()->click();
        finish.play();
        // An innings that closed before its windows were all measured leaves its open window
        // unmeasured.
        timer_.stop();
    }
    [[nodiscard]] bool done() const { return static_cast<int>(shares_.size()) >= plan_.windows; }

private:
    void sample() {
        const double cpu = bench::processCpuSeconds();
        const double wall = bench::wallSeconds();
        if (started_) {
            shares_.push_back(100.0 * (cpu - cpu0_) / (wall - wall0_));
        }
        started_ = true;
        cpu0_ = cpu;
        wall0_ = wall;
        if (done()) {
            board_->declareAction()->trigger();
            return;
        }
        timer_.start(static_cast<int>(plan_.seconds * 1000));
    }

    const Plan& plan_;
    std::vector<double>& shares_;
    QTimer timer_;
    windows::Scoreboard* board_ = nullptr;
    bool started_ = false;
    double cpu0_ = 0;
    double wall0_ = 0;
};

std::vector<double> measure(innings::Clock& clock, innings::Timer& timer, const Plan& plan) {
    host::CoarseClock coarseClock; // as in the game: the draws fold in the coarse clock
    host::ClockFoldedRandom random(static_cast<std::uint64_t>(clock.now().count()), coarseClock);
    bench::AnsweringBoxes boxes(innings::Answer::Yes);
    std::vector<double> shares;
    Sampler sampler(plan, shares);
    while (!sampler.done()) {
        bench::Finish finish;
        windows::Scoreboard scoreboard;
        play::InningsController controller({clock, timer, boxes, random}, scoreboard, finish,
                                           finish);
        controller.load({});
        scoreboard.show();
        sampler.play(scoreboard, finish);
    }
    return shares;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string speedName = bench::option(argc, argv, "--speed", "super-fast");
    if (speedName != "super-fast" && speedName != "normal") {
        std::fputs("usage: bench_cpu_share --speed super-fast|normal [--windows N] [--seconds S] "
                   "[--baseline-seconds S] [--warmup S]\n",
                   stderr);
        return 2;
    }
    const innings::Speed speed =
        speedName == "normal" ? innings::Speed::mnuSNormal : innings::Speed::mnussfast;
    const int windowsCount = std::stoi(bench::option(argc, argv, "--windows", "5"));
    const double seconds = std::stod(bench::option(argc, argv, "--seconds", "4"));
    const double baselineSeconds = std::stod(bench::option(argc, argv, "--baseline-seconds", "2"));
    const double warmup = std::stod(bench::option(argc, argv, "--warmup", "1.5"));

    host::SteadyClock clock;
    play::QtTimer real(clock);
    bench::SpinningTimer spinning;
    const std::vector<double> measured =
        measure(clock, real, {speed, windowsCount, seconds, warmup});
    const std::vector<double> baseline =
        measure(clock, spinning, {speed, windowsCount, baselineSeconds, warmup});

    std::string caption(innings::speedSetting(speed).caption);
    std::erase(caption, '&');
    std::printf("{\"speed\":\"%s\",\"note\":\"%d windows of %g s of a running innings after %g s "
                "of warm-up; baseline %d windows of %g s\",\"shares\":%s,\"baseline_shares\":%s}\n",
                caption.c_str(), windowsCount, seconds, warmup, windowsCount, baselineSeconds,
                bench::jsonList(measured).c_str(), bench::jsonList(baseline).c_str());
    return 0;
}
