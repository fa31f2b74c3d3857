// Plays an innings from a plan of balls rather than raw draws: each entry says what one ball
// brings, and the draws that produce it are made for whichever table the striker uses. A stop
// condition ends the program at the first pause after it holds, so a test can look at the
// board exactly as a ball left it.
#pragma once

#include "support/fake_host.h"

#include <functional>
#include <optional>
#include <vector>

namespace plan {

enum class Ball { Dot, One, Two, Three, Four, Six, Extra, NotOut, Dropped, Out };

struct Step {
    Ball ball;
    int draw = 1; // the dot-ball commentary, extras or dismissal draw where one is made
};

// The draw of a ball table that brings `ball` (the first draw of its range).
inline int ballDraw(int n, Ball ball) {
    innings::Ball outcome = innings::Ball::Dot;
    switch (ball) {
    case Ball::Dot:
        outcome = innings::Ball::Dot;
        break;
    case Ball::Extra:
        outcome = innings::Ball::Extra;
        break;
    case Ball::One:
        outcome = innings::Ball::One;
        break;
    case Ball::Two:
        outcome = innings::Ball::Two;
        break;
    case Ball::Three:
        outcome = innings::Ball::Three;
        break;
    case Ball::Four:
        outcome = innings::Ball::Four;
        break;
    case Ball::Six:
        outcome = innings::Ball::Six;
        break;
    case Ball::NotOut:
    case Ball::Dropped:
    case Ball::Out:
        outcome = innings::Ball::Appeal;
        break;
    }
    return innings::firstDraw(innings::ballTableFor(n), outcome);
}

struct Snapshot {
    innings::BallOutcome ball;
    innings::Board board;
    int wickets, oversdone, ballno, strikerno;
    bool bat1onstrike;
    innings::Clock::Time at;
};

// A harness whose random source follows a plan, and which records every completed ball.
class PlannedInnings : public innings::BallObserver, public innings::RandomSource {
public:
    PlannedInnings() = default;
    PlannedInnings(const PlannedInnings&) = delete;
    PlannedInnings& operator=(const PlannedInnings&) = delete;

    // The loop's timer, with the stop condition checked, from the loop, each time a pause sets
    // it. Keeps the last wake it was given, for a test to call late.
    class StoppingTimer final : public innings::Timer {
    public:
        explicit StoppingTimer(PlannedInnings& p) : p_(p) {}
        void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override {
            lastWake = wake;
            p_.h.loop.wakeAt(deadline, std::move(wake));
            p_.h.loop.post([this] {
                if (p_.stopWhen && p_.h.loop.timerPending() && p_.stopWhen()) {
                    p_.innings.endProgram();
                }
            });
        }
        void cancel() override {
            ++cancels;
            p_.h.loop.cancel();
        }
        std::function<void()> lastWake;
        int cancels = 0;

    private:
        PlannedInnings& p_;
    };

    fakes::Fakes h;
    StoppingTimer timer{*this};
    innings::Host host{&h.view, h.clock, timer, h.boxes, h.flow, h.flow, *this};
    innings::Innings innings{host, this};

    std::vector<Step> steps;
    std::vector<Snapshot> balls;
    std::function<bool()> stopWhen; // checked at every pause; true ends the program there
    std::function<int(int)> draw;   // when set, answers every roll instead of the plan

    // Plays from Play until the stop condition holds (or the innings closes), or until the
    // innings waits for what nothing is left to bring (a box held open).
    void play() {
        innings.Command1_Click();
        h.loop.run();
    }
    void stopAfterBalls(std::size_t n) {
        stopWhen = [this, n] { return balls.size() >= n; };
    }
    [[nodiscard]] const Snapshot& last() const { return balls.back(); }
    [[nodiscard]] const innings::Board& board() const { return innings.board(); }

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& i) override {
        balls.push_back({ball, i.board(), i.wickets(), i.oversdone(), i.ballno(), i.strikerno(),
                         i.bat1onstrike(), h.clock.now()});
    }

    int roll(int n) override {
        rolls.push_back(n);
        if (draw) {
            return draw(n);
        }
        if (innings::isBallTableN(n)) {
            if (next_ >= steps.size()) {
                ADD_FAILURE() << "the plan ran out after " << steps.size() << " balls";
                return 1;
            }
            current_ = steps[next_++];
            return ballDraw(n, current_.ball);
        }
        if (n == innings::kVerdictN) {
            switch (current_.ball) {
            case Ball::NotOut:
                return 1;
            case Ball::Dropped:
                return innings::kDroppedDraw;
            default:
                return innings::kDroppedDraw + 1; // given out
            }
        }
        return current_.draw; // the dot ball's commentary, the extra or the mode of dismissal
    }
    std::vector<int> rolls;

private:
    std::size_t next_ = 0;
    Step current_{Ball::Dot};
};

inline std::vector<Step> repeat(Ball ball, int times) {
    return std::vector<Step>(static_cast<std::size_t>(times), Step{ball});
}

inline std::vector<Step> operator+(const std::vector<Step>& a, const std::vector<Step>& b) {
    std::vector<Step> joined;
    joined.reserve(a.size() + b.size());
    for (const std::vector<Step>* part : {&a, &b}) {
        for (const Step& step : *part) {
            joined.push_back(step);
        }
    }
    return joined;
}

} // namespace plan
