// Plays one innings on one scoreboard: it owns the engine, hands it the scoreboard and its
// announcer as its view and the host's services, runs the engine's handlers when the
// scoreboard's controls are used, goes on with the innings when its timer or its box calls back,
// and passes each ball on to the announcer and to the observer it was given. It is the one place
// where nothing may unwind into Qt.
#pragma once

#include "innings/innings.h"
#include "play/services.h"

#include <QObject>
#include <QPointer>

namespace windows {
class Scoreboard;
}
namespace speech {
class ReviewKeys;
class ScoreboardAnnouncer;
class Voice;
} // namespace speech

namespace play {

class InningsController final : public QObject, public innings::BallObserver {
    Q_OBJECT
public:
    // The scoreboard's news is said as the session lets it (the speech server or the screen
    // reader), or in `voice`, which outlives the controller.
    InningsController(const Services& services, windows::Scoreboard& scoreboard,
                      innings::WindowFlow& flow, innings::Termination& termination,
                      innings::BallObserver* observer = nullptr, speech::Voice* voice = nullptr);

    // The scoreboard's load: the eleven names go onto the scorecard.
    void load(const innings::Names& names);

    // The end of the program from outside the innings: no further step of it runs.
    void endProgram() { innings_.endProgram(); }

    [[nodiscard]] const innings::Innings& innings() const { return innings_; }

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings) override;

Q_SIGNALS:
    // A handler of the engine failed (its exception is stopped here); the program then ends as
    // a close box would end it, and the flow makes that end a failure.
    void failed(const QString& what);

private:
    template <typename Handler> void run(Handler handler);

    // The host's timer and boxes, with every call back into the innings run as a handler is, and
    // the announcer told of each box as it opens and once it is answered.
    class GuardedTimer final : public innings::Timer {
    public:
        GuardedTimer(InningsController& controller, innings::Timer& timer)
            : controller_(controller), timer_(timer) {}
        void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override;
        void cancel() override { timer_.cancel(); }

    private:
        InningsController& controller_;
        innings::Timer& timer_;
    };
    class GuardedBoxes final : public innings::MessageBoxes {
    public:
        GuardedBoxes(InningsController& controller, innings::MessageBoxes& boxes)
            : controller_(controller), boxes_(boxes) {}
        void open(const innings::MessageBox& box,
                  std::function<void(innings::Answer)> answered) override;
        void cancel() override;

    private:
        InningsController& controller_;
        innings::MessageBoxes& boxes_;
    };

    // What the engine renders to: the board first, then what a screen reader is told of it.
    class View final : public innings::ScoreboardView {
    public:
        explicit View(windows::Scoreboard& board) : board_(board) {}
        void changed(const innings::Change& change) override;
        QPointer<speech::ScoreboardAnnouncer> announcer;

    private:
        windows::Scoreboard& board_;
    };

    View view_;
    GuardedTimer timer_;
    GuardedBoxes boxes_;
    innings::BallObserver* observer_;
    innings::Innings innings_;
    QPointer<speech::ReviewKeys> review_;
};

} // namespace play
