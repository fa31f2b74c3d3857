#include "desktop/signal_ending.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a pipe; the event loop reads it.
int writeEnd = -1;
int readEnd = -1;

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
}

} // namespace

SignalEnding::SignalEnding(std::function<void()> end) : end_(std::move(end)) {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals keep their own handling
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (read(readEnd, &byte, 1) == 1) {
        }
        end_();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        sigaction(s, &action, nullptr);
    }
}

SignalEnding::~SignalEnding() {
    if (!notifier_) {
        return;
    }
    for (const int s : kSignals) {
        std::signal(s, SIG_DFL);
    }
    notifier_.reset();
    close(readEnd);
    close(writeEnd);
    readEnd = writeEnd = -1;
}

} // namespace desktop
