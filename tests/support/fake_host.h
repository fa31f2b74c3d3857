// A host for the innings that scripts and records: draws come from a list (and each draw is
// checked against the N the test expected), the clock is virtual, message boxes are answered
// from a script and recorded, and every change the engine tells its view is kept.
#pragma once

#include "host/virtual_time.h"
#include "innings/innings.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

struct Draw {
    int n; // the N the engine must roll with
    int r; // the result to hand back
};

// A draw that makes every ball an appeal given out, bowled: innings of ten balls that pass
// quickly. For `ScriptedRandom::fallback` or any source of draws.
inline int wicketEveryBall(int n) {
    if (innings::isBallTableN(n)) {
        return n; // a ball table's top draw is an appeal
    }
    if (n == innings::kVerdictN) {
        return innings::kVerdictN; // given out
    }
    if (n == innings::kDismissalN) {
        return innings::kDismissals[1].high; // bowled
    }
    return 1;
}

class ScriptedRandom final : public innings::RandomSource {
public:
    void push(std::initializer_list<Draw> draws) { script_.insert(script_.end(), draws); }
    // When the script runs dry: nullptr makes it an error; otherwise this supplies draws.
    std::function<int(int)> fallback;

    int roll(int n) override {
        rolled.push_back(n);
        if (script_.empty()) {
            if (fallback) {
                return fallback(n);
            }
            ADD_FAILURE() << "unscripted roll(" << n << ")";
            return 1;
        }
        const Draw d = script_.front();
        script_.pop_front();
        EXPECT_EQ(d.n, n) << "draw " << rolled.size() << " used the wrong table";
        return d.r;
    }

    std::vector<int> rolled;

private:
    std::deque<Draw> script_;
};

class RecordingView final : public innings::ScoreboardView {
public:
    void changed(const innings::Change& change) override { changes.push_back(change); }
    std::vector<innings::Change> changes;
};

// Virtual time that can also run scripted "events" at given moments: a speed key, a click, a
// close box. Each event runs once, when the clock reaches it during a pause.
using ScriptedPump = host::VirtualLoop;

struct ShownBox {
    innings::MessageBox box;
    innings::Answer answer;
};

class RecordingBoxes final : public innings::MessageBoxes {
public:
    // Answers in order; once they run out, OK boxes get Ok and questions get No.
    std::deque<innings::Answer> answers;
    std::function<void(const innings::MessageBox&)> onShow; // runs while the box is "open"
    std::vector<ShownBox> shown;

    host::VirtualLoop* loop = nullptr;
    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        loop->post([this, box, answered = std::move(answered)] { answered(answerOf(box)); });
    }
    void cancel() override {}

private:
    innings::Answer answerOf(const innings::MessageBox& box) {
        if (onShow) {
            onShow(box);
        }
        innings::Answer answer = innings::Answer::Ok;
        if (box.buttons == innings::Buttons::YesNo) {
            answer = innings::Answer::No;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
        }
        shown.push_back({box, answer});
        return answer;
    }
};

class RecordingFlow final : public innings::WindowFlow, public innings::Termination {
public:
    void playAgain() override { ++playAgainCount; }
    void endProgram() override { ++endCount; }
    int playAgainCount = 0;
    int endCount = 0;
};

// The whole fake host, with no innings of its own.
struct Fakes {
    host::VirtualClock clock;
    ScriptedPump pump{clock};
    ScriptedRandom random;
    RecordingView view;
    RecordingBoxes boxes;
    RecordingFlow flow;
    Fakes() { boxes.loop = &pump; }
};

// The fake host and an innings wired to it.
struct Harness : Fakes {
    innings::Host host{&view, clock, pump, boxes, flow, flow, random};
    innings::Innings innings{host};

    [[nodiscard]] const innings::Board& board() const { return innings.board(); }
};

inline innings::Clock::Time seconds(double s) {
    return std::chrono::duration_cast<innings::Clock::Time>(std::chrono::duration<double>(s));
}

} // namespace fakes
