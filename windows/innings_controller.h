// Plays one innings on one scoreboard: it owns the engine, hands it the scoreboard as its view
// and the host's services, runs the engine's handlers when the scoreboard's controls are used,
// and passes each ball on to the scoreboard's notices and to the observer it was given. It is the
// one place where nothing may unwind into Qt.
#pragma once

#include "innings/innings.h"
#include "line_up.h"
#include "services.h"

#include <QObject>

namespace windows {

class Scoreboard;
class ScoreboardAnnouncer;

class InningsController final : public QObject, public innings::BallObserver {
    Q_OBJECT
public:
    InningsController(const Services& services, Scoreboard& scoreboard, innings::WindowFlow& flow,
                      innings::Termination& termination, innings::BallObserver* observer = nullptr);

    // The scoreboard's load: the eleven names go onto the scorecard.
    void load(const Names& names);

    // The end of the program from outside the innings: no further step of it runs.
    void endProgram() { innings_.endProgram(); }

    [[nodiscard]] const innings::Innings& innings() const { return innings_; }

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings) override;

private:
    template <typename Handler> void run(Handler handler);

    innings::BallObserver* observer_;
    innings::Innings innings_;
    ScoreboardAnnouncer* announcer_;
};

} // namespace windows
