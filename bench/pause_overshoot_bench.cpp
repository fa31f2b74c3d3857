// Pause overshoot: how long after its delay a ball is bowled, for pauses of 0.05 s ("Su&per
// Fast") in the scoreboard window shown on the display, with the game's Qt timer and, as the
// baseline, with a timer that wakes the innings again and again from the event loop. Every ball is
// a dot ball, so that every pause is a ball's; the time of the ball is taken when the engine draws
// for it.
//
// usage: bench_pause_overshoot [--pauses N]
// Prints {"delay_s":..., "overshoot_ms":[...], "baseline_overshoot_ms":[...]}.
#include "host/steady_clock.h"
#include "innings/outcome_tables.h"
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

using innings::Clock;

// Every ball a dot ball; records how late each ball came after its pause's deadline, and asks
// to declare once enough balls have been timed.
class TimingDraws final : public innings::RandomSource {
public:
    TimingDraws(Clock& clock, const bench::DeadlineNotingTimer& timer, int pauses,
                std::function<void()> done)
        : clock_(clock), timer_(timer), pauses_(pauses), done_(std::move(done)) {}

    int roll(int n) override {
        const bool ball = n == innings::kRandomvar.n || n == innings::kRandomvar2.n ||
                          n == innings::kRandomvar3.n || n == innings::kRandomvar4.n;
        if (ball) {
            const Clock::Time late = clock_.now() - timer_.deadline();
            // The first pause began at Play's pace, before the speed was chosen.
            if (++balls_ > 1 && static_cast<int>(overshoot.size()) < pauses_) {
                overshoot.push_back(std::chrono::duration<double, std::milli>(late).count());
                if (static_cast<int>(overshoot.size()) == pauses_) {
                    QTimer::singleShot(0, done_);
                }
            }
        }
        return 1;
    }
    std::vector<double> overshoot;

private:
    Clock& clock_;
    const bench::DeadlineNotingTimer& timer_;
    int pauses_;
    std::function<void()> done_;
    int balls_ = 0;
};

std::vector<double> measure(innings::Timer& timer, int pauses) {
    host::SteadyClock clock;
    bench::DeadlineNotingTimer noting(timer);
    bench::AnsweringBoxes boxes(innings::Answer::Yes); // declares when asked
    bench::Finish finish;
    windows::Scoreboard* board = nullptr;
    TimingDraws draws(clock, noting, pauses, [&] { board->declareAction()->trigger(); });
    windows::Scoreboard scoreboard;
    play::InningsController controller({clock, noting, boxes, draws}, scoreboard, finish, finish);
    board = &scoreboard;
    controller.load({});
    scoreboard.show();
    QTimer::singleShot(0, [&] { scoreboard.speedAction(innings::Speed::mnussfast)->trigger(); });
    scoreboard.playButton()->click();
    finish.play();
    return draws.overshoot;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int pauses = std::stoi(bench::option(argc, argv, "--pauses", "200"));
    host::SteadyClock clock;
    play::QtTimer real(clock);
    bench::SpinningTimer spinning;
    const std::vector<double> measured = measure(real, pauses);
    const std::vector<double> baseline = measure(spinning, pauses);
    std::printf("{\"delay_s\":%g,\"overshoot_ms\":%s,\"baseline_overshoot_ms\":%s}\n",
                innings::speedSetting(innings::Speed::mnussfast).balldelay,
                bench::jsonList(measured).c_str(), bench::jsonList(baseline).c_str());
    return 0;
}
