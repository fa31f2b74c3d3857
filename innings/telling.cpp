/*
 * Works out what follows from the commentary setting: the next one in the cycle, the words that
 * name it, and how much of a ball is told.
 */
#include "telling.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace innings {

// The setting must be listed in kTellings. The step wraps round at the end: Highlights gives
// WicketsOnly, and WicketsOnly gives AsSpeed.
Telling nextTelling(Telling telling) {
    const auto* it = std::find(kTellings.begin(), kTellings.end(), telling);
    assert(it != kTellings.end());
    return ++it == kTellings.end() ? kTellings.front() : *it;
}

std::string tellingNotice(Telling telling) {
    std::string_view words;
    switch (telling) {
    case Telling::AsSpeed:
        words = "as the speed says";
        break;
    case Telling::EveryBall:
        words = "every ball";
        break;
    case Telling::Highlights:
        words = "highlights only";
        break;
    case Telling::WicketsOnly:
        words = "wickets only";
        break;
    }
    return "Commentary: " + std::string(words) + '.';
}

Detail toldDetail(Telling telling, double balldelay) {
    switch (telling) {
    case Telling::AsSpeed:
        return detailFor(balldelay);
    case Telling::EveryBall:
        return Detail::EveryBall;
    case Telling::Highlights:
    // Wickets only has no detail of its own: toldNotice drops the balls it leaves out, and the
    // rest are told as highlights.
    case Telling::WicketsOnly:
        break;
    }
    return Detail::Highlights;
}

Notice toldNotice(const BallOutcome& ball, const Board& board, Telling telling, double balldelay) {
    if (telling == Telling::WicketsOnly && ball.dismissal == nullptr && !ball.allOut) {
        return {};
    }
    return ballNotice(ball, board, toldDetail(telling, balldelay));
}

} // namespace innings
