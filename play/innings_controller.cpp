/*
 * Stands between Qt and the innings engine. Clicks, timer wake-ups and box answers enter the
 * engine through run(), which turns an exception into failed() and the end of the program. What
 * the engine changes goes out through View, and a completed ball goes to the announcer, the review
 * keys and the observer in turn. The speech helpers are held by QPointer, so one already deleted
 * is passed over.
 */
#include "play/innings_controller.h"

#include "desktop/text.h"
#include "speech/announcer.h"
#include "speech/review_keys.h"
#include "windows/scoreboard.h"

#include <exception>
#include <utility>

namespace play {

void InningsController::View::changed(const innings::Change& change) {
    board_.changed(change);
    if (announcer != nullptr) {
        announcer->changed(change);
    }
}

// The view, timer and boxes are declared before innings_, so they exist when it is built and
// outlive it. The announcer needs the engine and is made only in the body; until then View finds
// it null and updates the board alone.
InningsController::InningsController(const Services& services, windows::Scoreboard& scoreboard,
                                     innings::WindowFlow& flow, innings::Termination& termination,
                                     innings::BallObserver* observer, speech::Voice* voice)
    : QObject(nullptr), view_(scoreboard), timer_(*this, services.timer),
      boxes_(*this, services.messageBoxes), observer_(observer),
      innings_({&view_, services.clock, timer_, boxes_, flow, termination, services.random}, this) {
    using windows::Scoreboard;
    view_.announcer =
        new speech::ScoreboardAnnouncer(scoreboard, innings_, services.clock, this, voice);
    view_.announcer->watchMenus();
    // Each callback keeps its own QPointer, null once the announcer is deleted: text and settings
    // are then dropped, and the last one gives an empty string.
    QPointer<speech::ScoreboardAnnouncer> announcer = view_.announcer;
    review_ = new speech::ReviewKeys(
        scoreboard,
        {[announcer](const QString& text) {
             if (announcer != nullptr) {
                 announcer->answer(text);
             }
         },
         [announcer](innings::Telling telling) {
             if (announcer != nullptr) {
                 announcer->setTelling(telling);
             }
         },
         [announcer] { return announcer != nullptr ? announcer->lastHeard() : QString(); }},
        this);
    connect(view_.announcer, &speech::ScoreboardAnnouncer::answered, review_,
            &speech::ReviewKeys::answered);
    connect(&scoreboard, &Scoreboard::playClicked, this,
            [this] { run([this] { innings_.Command1_Click(); }); });
    connect(&scoreboard, &Scoreboard::declareChosen, this,
            [this] { run([this] { innings_.mnuFileDeclare_Click(); }); });
    connect(&scoreboard, &Scoreboard::speedChosen, this,
            [this](innings::Speed item) { run([this, item] { innings_.chooseSpeed(item); }); });
    connect(&scoreboard, &Scoreboard::closeBoxClicked, this,
            [this] { run([this] { innings_.endProgram(); }); });
}

void InningsController::GuardedTimer::wakeAt(innings::Clock::Time deadline,
                                             std::function<void()> wake) {
    // run() takes its handler by value, so a wake-up in progress survives a new wakeAt that
    // replaces the stored one.
    timer_.wakeAt(deadline, [this, wake = std::move(wake)] { controller_.run(wake); });
}

// The announcer says the box's question and the score as it opens, so that no key pressed in
// the box can cut them before they are heard.
void InningsController::GuardedBoxes::open(const innings::MessageBox& box,
                                           std::function<void(innings::Answer)> answered) {
    if (controller_.view_.announcer != nullptr) {
        controller_.view_.announcer->boxOpened(desktop::qText(box.text));
    }
    boxes_.open(box, [this, answered = std::move(answered)](innings::Answer answer) {
        // Reported before the answer is passed on: a further box opened by that answer would
        // otherwise be reported closed.
        if (controller_.view_.announcer != nullptr) {
            controller_.view_.announcer->boxClosed();
        }
        controller_.run([&answered, answer] { answered(answer); });
    });
}

// QtMessageBoxes drops the answer of a cancelled box, so the closing is reported here and not by
// the callback in open().
void InningsController::GuardedBoxes::cancel() {
    if (controller_.view_.announcer != nullptr) {
        controller_.view_.announcer->boxClosed();
    }
    boxes_.cancel();
}

void InningsController::load(const innings::Names& names) {
    run([this, &names] { innings_.load(names); });
}

void InningsController::ballCompleted(const innings::BallOutcome& ball,
                                      const innings::Innings& innings) {
    if (view_.announcer != nullptr) {
        view_.announcer->ballCompleted(ball);
    }
    if (review_ != nullptr) {
        review_->ballCompleted(ball, innings);
    }
    if (observer_ != nullptr) {
        observer_->ballCompleted(ball, innings);
    }
}

// The handler runs before run() returns, so callers may capture locals by reference. failed() goes
// out before the engine is ended because GameFlow::fail must mark the failure first: the exit
// status is then 70, where an end reached earlier would have settled it at 0.
template <typename Handler> void InningsController::run(Handler handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        // Nothing may unwind into Qt: a failure ends the program as a close box would.
        Q_EMIT failed(QString::fromUtf8(e.what()));
        innings_.endProgram();
    } catch (...) {
        Q_EMIT failed(QStringLiteral("unknown failure"));
        innings_.endProgram();
    }
}

} // namespace play
