#include "desktop/signal_ending.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a pipe; the event loop reads it. The pipe stays open until the
// process ends, so that a signal during the program's teardown still finds it.
int writeEnd = -1;
int readEnd = -1;
volatile std::sig_atomic_t caught = 0;

void onSignal(int) {
    const int saved = errno;
    caught = 1;
    const char byte = 1;
    // A full pipe already holds a request to end; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

void catchEndingSignals() {
    if (readEnd >= 0) {
        return;
    }
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals) {
        sigaddset(&action.sa_mask, s); // one handler at a time
    }
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        sigaction(s, &action, nullptr);
    }
}

bool endingSignalCaught() {
    return caught != 0;
}

SignalEnding::SignalEnding(std::function<void()> end) : end_(std::move(end)) {
    if (readEnd < 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (read(readEnd, &byte, 1) == 1) {
        }
        end_();
    });
}

SignalEnding::~SignalEnding() = default;

} // namespace desktop
