#include "innings_controller.h"

#include "announcer.h"
#include "scoreboard.h"

#include <exception>

namespace windows {

InningsController::InningsController(const Services& services, Scoreboard& scoreboard,
                                     innings::WindowFlow& flow, innings::Termination& termination,
                                     innings::BallObserver* observer)
    : QObject(nullptr), observer_(observer),
      innings_({&scoreboard, services.clock, services.pump, services.messageBoxes, flow,
                termination, services.random},
               this),
      announcer_(new ScoreboardAnnouncer(scoreboard, innings_, services.clock, this)) {
    announcer_->watchMenus();
    scoreboard.setAnnouncer(announcer_);
    connect(&scoreboard, &Scoreboard::playClicked, this,
            [this] { run([this] { innings_.Command1_Click(); }); });
    connect(&scoreboard, &Scoreboard::declareChosen, this,
            [this] { run([this] { innings_.mnuFileDeclare_Click(); }); });
    connect(&scoreboard, &Scoreboard::speedChosen, this,
            [this](innings::Speed item) { run([this, item] { innings_.chooseSpeed(item); }); });
    connect(&scoreboard, &Scoreboard::closeBoxClicked, this,
            [this] { run([this] { innings_.endProgram(); }); });
}

void InningsController::load(const Names& names) {
    run([this, &names] { innings_.load(names); });
}

void InningsController::ballCompleted(const innings::BallOutcome& ball,
                                      const innings::Innings& innings) {
    announcer_->ballCompleted(ball);
    if (observer_ != nullptr) {
        observer_->ballCompleted(ball, innings);
    }
}

template <typename Handler> void InningsController::run(Handler handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        // Nothing may unwind into Qt: a failure ends the program as a close box would.
        qCritical("Bailsnap: %s", e.what());
        innings_.endProgram();
    } catch (...) {
        qCritical("Bailsnap: unknown failure");
        innings_.endProgram();
    }
}

} // namespace windows
