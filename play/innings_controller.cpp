#include "play/innings_controller.h"

#include "desktop/text.h"
#include "speech/announcer.h"
#include "windows/scoreboard.h"

#include <exception>

namespace play {

void InningsController::View::changed(const innings::Change& change) {
    board_.changed(change);
    if (announcer != nullptr) {
        announcer->changed(change);
    }
}

innings::Answer InningsController::AnnouncedBoxes::show(const innings::MessageBox& box) {
    if (view_.announcer != nullptr) {
        view_.announcer->boxOpened(desktop::qText(box.text));
    }
    const innings::Answer answer = boxes_.show(box);
    if (view_.announcer != nullptr) {
        view_.announcer->boxClosed();
    }
    return answer;
}

InningsController::InningsController(const Services& services, windows::Scoreboard& scoreboard,
                                     innings::WindowFlow& flow, innings::Termination& termination,
                                     innings::BallObserver* observer)
    : QObject(nullptr), view_(scoreboard), boxes_(services.messageBoxes, view_),
      observer_(observer),
      innings_({&view_, services.clock, services.pump, boxes_, flow, termination, services.random},
               this) {
    using windows::Scoreboard;
    view_.announcer = new speech::ScoreboardAnnouncer(scoreboard, innings_, services.clock, this);
    view_.announcer->watchMenus();
    connect(&scoreboard, &Scoreboard::playClicked, this,
            [this] { run([this] { innings_.Command1_Click(); }); });
    connect(&scoreboard, &Scoreboard::declareChosen, this,
            [this] { run([this] { innings_.mnuFileDeclare_Click(); }); });
    connect(&scoreboard, &Scoreboard::speedChosen, this,
            [this](innings::Speed item) { run([this, item] { innings_.chooseSpeed(item); }); });
    connect(&scoreboard, &Scoreboard::closeBoxClicked, this,
            [this] { run([this] { innings_.endProgram(); }); });
}

void InningsController::load(const innings::Names& names) {
    run([this, &names] { innings_.load(names); });
}

void InningsController::ballCompleted(const innings::BallOutcome& ball,
                                      const innings::Innings& innings) {
    if (view_.announcer != nullptr) {
        view_.announcer->ballCompleted(ball);
    }
    if (observer_ != nullptr) {
        observer_->ballCompleted(ball, innings);
    }
}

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
