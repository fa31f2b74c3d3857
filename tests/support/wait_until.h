// For the tests that talk to another program (a speech server) on the real clock: the event loop
// run, waiting for its events, until a state is reached, with a bound that only guards against a
// hang.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

namespace support {

template <typename Done> bool waitUntil(Done done, std::chrono::milliseconds bound) {
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.hasExpired(bound.count())) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace support
