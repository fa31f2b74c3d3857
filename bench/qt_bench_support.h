// What the Qt benchmarks share: the spinning timer they compare against, stand-ins for the
// player's answers and the window flow, CPU time, and the JSON they print.
#pragma once

#include "innings/services.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The baseline pause: the timer wakes the innings at once, again and again from the event loop,
// so the engine's pause checks the clock over and over until the delay has passed.
class SpinningTimer final : public QObject, public innings::Timer {
public:
    void wakeAt(innings::Clock::Time, std::function<void()> wake) override {
        const int request = ++request_;
        QTimer::singleShot(0, this, [this, request, wake = std::move(wake)] {
            if (request == request_) {
                wake();
            }
        });
    }
    void cancel() override { ++request_; }

private:
    int request_ = 0;
};

// Notes the deadline of the pause in progress, then lets `inner` wait for it.
class DeadlineNotingTimer final : public innings::Timer {
public:
    explicit DeadlineNotingTimer(innings::Timer& inner) : inner_(inner) {}
    void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override {
        deadline_ = deadline;
        inner_.wakeAt(deadline, std::move(wake));
    }
    void cancel() override { inner_.cancel(); }
    [[nodiscard]] innings::Clock::Time deadline() const { return deadline_; }

private:
    innings::Timer& inner_;
    innings::Clock::Time deadline_{};
};

// A player who answers every question with `answer` and every notice with OK, without a box,
// from the event loop.
class AnsweringBoxes final : public QObject, public innings::MessageBoxes {
public:
    explicit AnsweringBoxes(innings::Answer answer) : answer_(answer) {}
    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        const innings::Answer answer =
            box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : answer_;
        const int asked = ++asked_;
        QTimer::singleShot(0, this, [this, asked, answer, answered = std::move(answered)] {
            if (asked == asked_) {
                answered(answer);
            }
        });
    }
    void cancel() override { ++asked_; }

private:
    innings::Answer answer_;
    int asked_ = 0;
};

// The window flow and the end of the program of a benchmark that plays one innings: `play`
// runs the event loop until the innings has gone again or the program has ended.
class Finish final : public innings::WindowFlow, public innings::Termination {
public:
    void playAgain() override { finish(); }
    void endProgram() override { finish(); }
    void play() {
        if (!finished) {
            loop_.exec();
        }
    }
    bool finished = false;

private:
    void finish() {
        finished = true;
        loop_.quit();
    }
    QEventLoop loop_;
};

// CPU time of the whole process, every thread included.
[[nodiscard]] inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[nodiscard]] inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline std::string jsonList(const std::vector<double>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, i == 0 ? "%.6g" : ",%.6g", values[i]);
        s += number;
    }
    return s + "]";
}

// The value after `name` on the command line, or `fallback`.
[[nodiscard]] inline std::string option(int argc, char** argv, const std::string& name,
                                        const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    return fallback;
}

} // namespace bench
