// How much of the play the player has chosen to be told while the innings runs: as the speed
// says (every ball at a ball a second or slower, else only what matters), every ball whatever
// the speed, highlights only, or wickets only. What the player asks for is answered in every
// setting.
#pragma once

#include "ball_notice.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace innings {

enum class Telling : std::uint8_t { AsSpeed, EveryBall, Highlights, WicketsOnly };

// In the order the player steps through them, the first being how every innings starts.
inline constexpr std::array<Telling, 4> kTellings{Telling::AsSpeed, Telling::EveryBall,
                                                  Telling::Highlights, Telling::WicketsOnly};

[[nodiscard]] Telling nextTelling(Telling telling);

// "Commentary: wickets only."
[[nodiscard]] std::string tellingNotice(Telling telling);

// The detail the notices of each ball are made at, at this pace.
[[nodiscard]] Detail toldDetail(Telling telling, double balldelay);

// The notice of the ball just completed as this setting tells it: with wickets only, a ball
// that took none is not told (the close of the innings always is).
[[nodiscard]] Notice toldNotice(const BallOutcome& ball, const Board& board, Telling telling,
                                double balldelay);

} // namespace innings
