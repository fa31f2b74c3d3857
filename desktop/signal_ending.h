// SIGTERM, SIGINT and SIGHUP end the game as its close box does, from the event loop, so that a
// session's logout or a Ctrl+C in the terminal leaves with status 0 like any other ending, however
// early they come and however many: the handlers are installed before anything is shown and stay
// until the process has ended.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace desktop {

// Installs the handlers, once; the first thing the program does. Without a pipe to tell the event
// loop through, the signals keep their own handling.
void catchEndingSignals();

// Whether one of the signals has come since catchEndingSignals().
[[nodiscard]] bool endingSignalCaught();

// Hands the signals, those that came before it too, to `end` from the event loop.
class SignalEnding final : public QObject {
    Q_OBJECT
public:
    // Only one lives at a time.
    explicit SignalEnding(std::function<void()> end);
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;

private:
    std::function<void()> end_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace desktop
