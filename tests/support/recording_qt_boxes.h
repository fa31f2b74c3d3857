// Message boxes for the tests that play through the real windows but need no box on screen: each
// box is recorded and answered from a script, from the event loop as the real ones are.
#pragma once

#include "innings/services.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace support {

class RecordingQtBoxes final : public QObject, public innings::MessageBoxes {
public:
    struct Shown {
        innings::MessageBox box;
        innings::Answer answer;
    };
    // Answers to the questions, in order; once they run out, questions get No. OK boxes get Ok.
    std::deque<innings::Answer> answers;
    std::function<void(const innings::MessageBox&)> onShow; // runs while the box is open
    std::vector<Shown> shown;

    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        const int asked = ++asked_;
        QTimer::singleShot(0, this, [this, asked, box, answered = std::move(answered)] {
            if (asked != asked_) {
                return;
            }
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
            answered(answer);
        });
    }
    void cancel() override { ++asked_; }

private:
    int asked_ = 0;
};

} // namespace support
