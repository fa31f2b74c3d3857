// What a listener who cannot see the board is told: the words of a notice for each ball, for a
// change of speed, for the button's new meaning, and the whole situation on demand. A ball is
// told from what the engine says it brought, in the words of its rows of the outcome tables,
// with the names and the score from the board; nothing is read back from the commentary, so the
// words can be tested with the engine alone.
#pragma once

#include "ball_outcome.h"
#include "board.h"
#include "speeds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace innings {

class Innings;

// How much of each ball is told. At a ball a second or slower every ball is told; faster, only
// what matters, so that the notices keep up with the play.
enum class Detail : std::uint8_t { EveryBall, Highlights };
[[nodiscard]] Detail detailFor(double balldelay);

// A later notice cuts off the one being spoken; one of lower rank gives way to a notice of a
// higher rank that is still being spoken rather than cut it off. Wickets, fifties and what the
// player asked for rank highest.
enum class Rank : std::uint8_t { Ball, Over, Highlight };

struct Notice {
    std::string text; // empty: nothing to tell
    Rank rank = Rank::Ball;
};

// The ball just completed: what it brought, and the board as it left it.
[[nodiscard]] Notice ballNotice(const BallOutcome& ball, const Board& board, Detail detail);

// The appeal while the umpire is still to decide.
[[nodiscard]] std::string appealNotice();

// "Speed: Super Fast, a ball every 0.05 seconds."
[[nodiscard]] std::string speedNotice(Speed item);

// The Play button's new caption ("" once the innings is over), as a notice tells it.
[[nodiscard]] std::string buttonNotice(std::string_view caption);

// The total for the wickets, the overs and balls, the two batsmen with their runs and who is on
// strike, and the last ball (or the appeal under way): read at any moment a key can be pressed,
// that is in a pause.
[[nodiscard]] std::string situationNotice(const Innings& innings);

} // namespace innings
