// A clock that stands still until told, and an event loop on it: what was posted runs first, in
// order, then the scripted events and the timer in the order of their times, the clock jumping
// to each. With them an innings is bowled at no real delay.
#pragma once

#include "innings/services.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace host {

using innings::Clock;
using innings::Timer;

class VirtualClock final : public Clock {
public:
    Time now() override { return now_; }
    void advanceTo(Time t) { now_ = std::max(now_, t); }
    void advanceBy(Time d) { now_ += d; }

private:
    Time now_{0};
};

class VirtualLoop final : public Timer {
public:
    explicit VirtualLoop(VirtualClock& clock) : clock_(clock) {}

    void wakeAt(Clock::Time deadline, std::function<void()> wake) override {
        ++requests;
        deadline_ = deadline;
        wake_ = std::move(wake);
    }
    void cancel() override { wake_ = nullptr; }

    // Runs once the work already posted is done, at the time it is run.
    void post(std::function<void()> work) { posted_.push_back(std::move(work)); }
    // Runs when the clock reaches `when` while the timer waits for a later deadline (as a key
    // pressed during a pause); each event runs once, and none runs while nothing waits on the
    // timer.
    void at(Clock::Time when, std::function<void()> event) {
        events_.emplace_back(when, std::move(event));
    }

    [[nodiscard]] bool timerPending() const { return static_cast<bool>(wake_); }
    [[nodiscard]] Clock::Time deadline() const { return deadline_; }

    // Runs the next thing due; false once nothing is left to run.
    bool runOne() {
        if (!posted_.empty()) {
            std::function<void()> work = std::move(posted_.front());
            posted_.pop_front();
            work();
            return true;
        }
        if (!wake_) {
            return false;
        }
        const auto first =
            std::min_element(events_.begin(), events_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        if (first != events_.end() && first->first <= deadline_) {
            clock_.advanceTo(first->first);
            std::function<void()> event = std::move(first->second);
            events_.erase(first);
            event();
            return true;
        }
        clock_.advanceTo(deadline_);
        std::exchange(wake_, nullptr)();
        return true;
    }
    // Runs until nothing is left.
    void run() {
        while (runOne()) {
        }
    }

    int requests = 0; // how many times the timer was set

private:
    VirtualClock& clock_;
    Clock::Time deadline_{0};
    std::function<void()> wake_;
    std::deque<std::function<void()>> posted_;
    std::vector<std::pair<Clock::Time, std::function<void()>>> events_;
};

} // namespace host
