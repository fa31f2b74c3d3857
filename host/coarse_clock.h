// A cheap monotonic reading for the random source to fold into every draw: the kernel's coarse
// monotonic clock, read from the vDSO without a hardware timer (about a quarter of the cost of
// the precise clock here). It moves only once a scheduler tick (a few milliseconds), which is
// no loss to the fold: the state goes on from draw to draw, so draws within one tick still
// differ. The pauses keep the precise SteadyClock, whose deadlines this clock is too coarse for.
#pragma once

#include "innings/services.h"

#include <chrono>
#include <ctime>

namespace host {

using innings::Clock;

class CoarseClock final : public Clock {
public:
    Time now() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
};

} // namespace host
