// What one ball brought, as the engine tells it to whoever listens: the row of each outcome
// table its draws chose (and so that row's words), the man out, the runs and the over's end.
// A listener reads the meaning here, never from the board's commentary.
#pragma once

#include "outcome_tables.h"

#include <cstddef>

namespace innings {

struct BallOutcome {
    const BallTable* table = nullptr; // the striker's table; none before the first ball
    std::size_t row = 0;              // the row of `table` that held the draw
    const Commentary* dotBall = nullptr;
    const RunsRow* runs = nullptr; // runs off the bat
    const ExtraRow* extra = nullptr;
    const VerdictRow* verdict = nullptr;  // an appeal's, once the umpire has given it
    const Dismissal* dismissal = nullptr; // the mode, when the verdict is out
    int striker = 0;     // the batting number of the man on strike as the ball was bowled
    int strikerRuns = 0; // his runs as the ball left him, before he makes way if out
    int manOut = 0;      // the batting number of the man out; 0 when nobody is
    int manOutRuns = 0;
    int runsScored = 0;     // to the total, off the bat or as extras
    bool overEnded = false; // the over's sixth ball, and the over has been counted
    bool allOut = false;    // the tenth wicket: the innings is closed

    [[nodiscard]] bool bowled() const { return table != nullptr; }
    [[nodiscard]] Ball kind() const { return table->rows[row].ball; }
    // An appeal whose verdict the umpire has still to give: the pause between the two.
    [[nodiscard]] bool appealPending() const {
        return bowled() && kind() == Ball::Appeal && verdict == nullptr;
    }
};

} // namespace innings
