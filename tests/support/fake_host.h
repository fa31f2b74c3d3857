// A host for the innings that scripts and records: draws come from a list (and each draw is
// checked against the N the test expected), the clock and the event loop are virtual, message
// boxes are answered from a script through the loop and recorded, and every change the engine
// tells its view is kept.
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

struct ShownBox {
    innings::MessageBox box;
    innings::Answer answer; // Ok until the box is answered
};

// Boxes that open as a real one does: open() returns at once, and the answer comes later, posted
// on the host's loop. While the box is open (from the loop, before the answer) `onShow` runs;
// with `holdOpen` set the box then stays open until answer() is called.
class RecordingBoxes final : public innings::MessageBoxes {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit RecordingBoxes(Post post) : post_(std::move(post)) {}
    explicit RecordingBoxes(host::VirtualLoop& loop)
        : post_([&loop](std::function<void()> work) { loop.post(std::move(work)); }) {}

    // Answers in order; once they run out, OK boxes get Ok and questions get No.
    std::deque<innings::Answer> answers;
    std::function<void(const innings::MessageBox&)> onShow;
    bool holdOpen = false;
    std::vector<ShownBox> shown;
    int cancels = 0;
    // The last box's callback, kept after it was answered or closed: a late answer for a test.
    std::function<void(innings::Answer)> lastAnswered;

    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        EXPECT_FALSE(isOpen()) << "\"" << box.text << "\" opened over another box";
        shown.push_back({box, innings::Answer::Ok});
        answered_ = answered;
        lastAnswered = std::move(answered);
        const int id = ++opened_;
        open_ = id;
        post_([this, id] {
            if (open_ != id) {
                return; // closed before the loop came to it
            }
            if (onShow) {
                onShow(shown.back().box);
            }
            if (!holdOpen && open_ == id) {
                answer(scripted(shown.back().box));
            }
        });
    }
    void cancel() override {
        if (isOpen()) {
            ++cancels;
            open_ = 0;
            answered_ = nullptr;
        }
    }

    [[nodiscard]] bool isOpen() const { return open_ != 0; }
    // The player presses `a` in the box that is open.
    void answer(innings::Answer a) {
        ASSERT_TRUE(isOpen()) << "no box is open to answer";
        open_ = 0;
        shown.back().answer = a;
        std::exchange(answered_, nullptr)(a);
    }

private:
    innings::Answer scripted(const innings::MessageBox& box) {
        if (box.buttons != innings::Buttons::YesNo) {
            return innings::Answer::Ok;
        }
        if (answers.empty()) {
            return innings::Answer::No;
        }
        const innings::Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    Post post_;
    std::function<void(innings::Answer)> answered_;
    int opened_ = 0;
    int open_ = 0; // the box open, by the order it was opened in; 0 when none is
};

class RecordingFlow final : public innings::WindowFlow, public innings::Termination {
public:
    void playAgain() override { ++playAgainCount; }
    void endProgram() override { ++endCount; }
    int playAgainCount = 0;
    int endCount = 0;
};

// The whole fake host, with no innings of its own. Its loop is the timer, and runs the events
// scripted with `loop.at()` (a speed key, a click, a close box) inside the pause that reaches
// their time.
struct Fakes {
    host::VirtualClock clock;
    host::VirtualLoop loop{clock};
    ScriptedRandom random;
    RecordingView view;
    RecordingBoxes boxes{loop};
    RecordingFlow flow;
};

inline innings::Clock::Time seconds(double s) {
    return std::chrono::duration_cast<innings::Clock::Time>(std::chrono::duration<double>(s));
}

} // namespace fakes
