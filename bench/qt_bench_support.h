// What the Qt benchmarks share: the spinning pause they compare against, stand-ins for the
// player's answers and the window flow, CPU time, and the JSON they print.
#pragma once

#include "innings/services.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

// The baseline pause: each call handles what events are pending and returns at once, so the
// engine's pause loop checks the clock again and again until the delay has passed.
class SpinningPump final : public innings::EventPump {
public:
    void runEventsUntil(innings::Clock::Time) override { QCoreApplication::processEvents(); }
};

// Notes the deadline of the pause in progress, then lets `inner` wait for it.
class DeadlineNotingPump final : public innings::EventPump {
public:
    explicit DeadlineNotingPump(innings::EventPump& inner) : inner_(inner) {}
    void runEventsUntil(innings::Clock::Time deadline) override {
        deadline_ = deadline;
        inner_.runEventsUntil(deadline);
    }
    [[nodiscard]] innings::Clock::Time deadline() const { return deadline_; }

private:
    innings::EventPump& inner_;
    innings::Clock::Time deadline_{};
};

// A player who answers every question with `answer` and every notice with OK, without a box.
class AnsweringBoxes final : public innings::MessageBoxes {
public:
    explicit AnsweringBoxes(innings::Answer answer) : answer_(answer) {}
    innings::Answer show(const innings::MessageBox& box) override {
        return box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : answer_;
    }

private:
    innings::Answer answer_;
};

// The window flow and the end of the program of a benchmark that plays one innings inside its
// Play button's handler: the engine unwinds by itself once told that the program has ended.
class Finish final : public innings::WindowFlow, public innings::Termination {
public:
    void playAgain() override { finished = true; }
    void endProgram() override { finished = true; }
    bool finished = false;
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
