// A clock that stands still until told, and an event pump that has no events: each wait moves
// the clock straight to its deadline. With them an innings is bowled at no real delay.
#pragma once

#include "innings/services.h"

#include <algorithm>

namespace host {

using innings::Clock;
using innings::EventPump;

class VirtualClock final : public Clock {
public:
    Time now() override { return now_; }
    void advanceTo(Time t) { now_ = std::max(now_, t); }
    void advanceBy(Time d) { now_ += d; }

private:
    Time now_{0};
};

class VirtualPump final : public EventPump {
public:
    explicit VirtualPump(VirtualClock& clock) : clock_(clock) {}
    void runEventsUntil(Clock::Time deadline) override { clock_.advanceTo(deadline); }

private:
    VirtualClock& clock_;
};

} // namespace host
