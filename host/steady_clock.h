// The real monotonic clock of the C++ standard library behind the Clock interface.
#pragma once

#include "innings/services.h"

#include <chrono>

namespace host {

using innings::Clock;

class SteadyClock final : public Clock {
public:
    Time now() override {
        return std::chrono::duration_cast<Time>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace host
