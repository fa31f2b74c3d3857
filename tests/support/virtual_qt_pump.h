// An event pump for window tests: each wait handles the pending window events once, runs the
// test's step, then lets virtual time jump to the deadline, so innings run at no delay.
#pragma once

#include "host/virtual_time.h"

#include <QCoreApplication>
#include <functional>

namespace fakes {

class VirtualQtPump final : public innings::EventPump {
public:
    explicit VirtualQtPump(host::VirtualClock& clock) : clock_(clock) {}
    void runEventsUntil(innings::Clock::Time deadline) override {
        ++waits;
        QCoreApplication::processEvents();
        if (onWait) {
            onWait();
        }
        clock_.advanceTo(deadline);
    }
    std::function<void()> onWait;
    int waits = 0;

private:
    host::VirtualClock& clock_;
};

} // namespace fakes
