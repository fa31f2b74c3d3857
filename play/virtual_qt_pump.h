// An event pump on virtual time for the tests, the screenshot tool and the benchmarks: each wait
// handles the pending window events once, runs the caller's step if it has one, then lets the
// clock jump to the deadline, so innings run at no delay.
#pragma once

#include "host/virtual_time.h"
#include "innings/services.h"

#include <QCoreApplication>
#include <functional>

namespace play {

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

} // namespace play
