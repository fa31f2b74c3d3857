// A timer on virtual time for the tests, the screenshot tool and the benchmarks: a request is
// carried out from the event loop once the events already pending have been handled, after the
// caller's step if it has one, and the clock jumps to its deadline, so innings run at no delay.
#pragma once

#include "host/virtual_time.h"
#include "innings/services.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace play {

class VirtualQtTimer final : public QObject, public innings::Timer {
public:
    explicit VirtualQtTimer(host::VirtualClock& clock) : clock_(clock) {}

    void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override {
        ++waits;
        deadline_ = deadline;
        wake_ = std::move(wake);
        const int request = ++request_;
        QTimer::singleShot(0, this, [this, request] {
            if (request != request_ || !wake_) {
                return; // replaced or withdrawn since
            }
            if (onWait) {
                onWait();
            }
            if (request != request_ || !wake_) {
                return;
            }
            clock_.advanceTo(deadline_);
            std::exchange(wake_, nullptr)();
        });
    }
    void cancel() override {
        ++request_;
        wake_ = nullptr;
    }

    // Runs before each wake, as a pause's events would.
    std::function<void()> onWait;
    int waits = 0; // requests made

private:
    host::VirtualClock& clock_;
    innings::Clock::Time deadline_{};
    std::function<void()> wake_;
    int request_ = 0;
};

} // namespace play
