// From the welcome window of a started game, through Play and the first side's line-up, to the
// scoreboard, by the buttons themselves.
#pragma once

#include "play/game_flow.h"
#include "windows/line_up.h"
#include "windows/scoreboard.h"

#include <QCoreApplication>
#include <QPushButton>

namespace fakes {

inline windows::Scoreboard* toScoreboard(play::GameFlow& flow) {
    flow.intro()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    flow.lineUp()->pickTeam(0);
    flow.lineUp()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    return flow.scoreboard();
}

} // namespace fakes
