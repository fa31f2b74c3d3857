// SIGTERM, SIGINT and SIGHUP end the game as its close box does, from the event loop, so that a
// session's logout or a Ctrl+C in the terminal leaves with status 0 like any other ending.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace desktop {

class SignalEnding final : public QObject {
    Q_OBJECT
public:
    // Only one lives at a time; the signals' own handling comes back when it goes.
    explicit SignalEnding(std::function<void()> end);
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;

private:
    std::function<void()> end_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace desktop
