// The words a player who cannot see the board hears: each ball from what the engine says it
// brought, as real innings leave it, the speed, the button and the situation on demand.
#include "innings/ball_notice.h"
#include "plan.h"

#include <gtest/gtest.h>

namespace {

using innings::Detail;
using innings::Rank;
using plan::Ball;
using plan::PlannedInnings;
using plan::repeat;
using plan::Step;

const std::array<std::string, innings::kBatsmen> kNames{"A.One",  "B.Two", "C.Three", "D.Four",
                                                        "E.Five", "F.Six", "G.Seven", "H.Eight",
                                                        "I.Nine", "J.Ten", "K.Eleven"};

// The notices of every ball of a planned innings, at one detail.
std::vector<innings::Notice> notices(const std::vector<Step>& steps, Detail detail) {
    PlannedInnings p;
    p.steps = steps;
    p.stopAfterBalls(steps.size());
    p.innings.load(kNames);
    p.play();
    std::vector<innings::Notice> told;
    for (const plan::Snapshot& ball : p.balls) {
        told.push_back(innings::ballNotice(ball.ball, ball.board, detail));
    }
    return told;
}

struct BallCase {
    const char* what;
    std::vector<Step> steps;
    Detail detail;
    std::string last; // the notice of the last ball
    Rank rank;
};

// Catches a ball told in the board's words or not at all, a score left out where it changed or
// said where it did not, a wicket without who, how or his runs, or highlights that tell dot
// balls.
TEST(BallNotice, eachBallIsToldAsACommentatorWouldAtItsDetail) {
    const BallCase cases[] = {
        {"a four", {{Ball::Four}}, Detail::EveryBall, "Four runs, 4 without loss.", Rank::Ball},
        {"a dot ball", {{Ball::Dot, 60}}, Detail::EveryBall, "Forward defensive.", Rank::Ball},
        {"a wide", {{Ball::Extra, 60}}, Detail::EveryBall, "Wide, 1 without loss.", Rank::Ball},
        {"an appeal turned down",
         {{Ball::NotOut}},
         Detail::EveryBall,
         "Appeal turned down, not out.",
         Rank::Ball},
        {"a wicket",
         {{Ball::Two}, {Ball::Two}, {Ball::Out, 650}},
         Detail::EveryBall,
         "Out! A.One bowled for 4, 4 for 1.",
         Rank::Highlight},
        {"the over's end", repeat(Ball::Dot, 6), Detail::EveryBall,
         "Ball through to keeper. 1 over, 0 without loss.", Rank::Ball},
        {"the over's end after runs", repeat(Ball::Dot, 5) + repeat(Ball::Two, 1),
         Detail::EveryBall, "Two runs, 2 without loss. End of over 1.", Rank::Ball},
        {"a dot ball in highlights", {{Ball::Dot}}, Detail::Highlights, "", Rank::Ball},
        {"a four in highlights", {{Ball::Four}}, Detail::Highlights, "", Rank::Ball},
        {"the over's end in highlights", repeat(Ball::Four, 6), Detail::Highlights,
         "1 over, 24 without loss.", Rank::Over},
        {"a wicket in highlights",
         {{Ball::Out}},
         Detail::Highlights,
         "Out! A.One caught for 0, 0 for 1.",
         Rank::Highlight},
        // Six sixes, the strike changes over, a single brings it back.
        {"a fifty",
         repeat(Ball::Six, 6) + repeat(Ball::One, 1) + repeat(Ball::Six, 2) + repeat(Ball::Two, 1),
         Detail::Highlights, "Fifty for A.One. Fifty up.", Rank::Highlight},
        {"the hundred up", repeat(Ball::Six, 17), Detail::Highlights, "100 up.", Rank::Highlight},
        {"the last wicket", repeat(Ball::Out, 10), Detail::Highlights,
         "Out! K.Eleven caught for 0, all out for 0. The innings is over.", Rank::Highlight},
    };
    for (const BallCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<innings::Notice> told = notices(c.steps, c.detail);
        ASSERT_EQ(told.size(), c.steps.size());
        EXPECT_EQ(told.back().text, c.last);
        EXPECT_EQ(told.back().rank, c.rank);
        // Only the innings' last words are told ahead of the box that follows them.
        EXPECT_EQ(told.back().closes, c.last.ends_with("The innings is over."));
    }
}

// Catches highlights told together that repeat the score or the over each time, or that lose
// who is out, how and his runs, a batsman's fifty or the total's: the brief keeps those.
TEST(BallNotice, aHighlightToldWithLaterNewsKeepsOnlyItsOwnNews) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string brief;
    } cases[] = {
        {"a wicket", {{Ball::Two}, {Ball::Two}, {Ball::Out, 650}}, "Out! A.One bowled for 4."},
        {"a wicket at the over's end", repeat(Ball::Dot, 5) + repeat(Ball::Out, 1),
         "Out! A.One caught for 0."},
        {"a fifty and the fifty up",
         repeat(Ball::Six, 6) + repeat(Ball::One, 1) + repeat(Ball::Six, 2) + repeat(Ball::Two, 1),
         "Fifty for A.One. Fifty up."},
        {"the hundred up", repeat(Ball::Six, 17), "100 up."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notices(c.steps, Detail::Highlights).back().brief, c.brief);
    }
}

// Catches a mode of dismissal told as "out hit wicket", in the board's shout, or a mode added
// to the dismissal table with no words of its own here: each reads "<man> <mode> for <runs>".
TEST(BallNotice, everyModeOfDismissalReadsAsACommentatorSaysIt) {
    const std::vector<std::string> modes{
        "caught",  "bowled",     "leg before wicket", "run out",
        "stumped", "hit wicket", "handled the ball",  "hit the ball twice"};
    ASSERT_EQ(modes.size(), innings::kDismissals.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        SCOPED_TRACE(modes[i]);
        const std::vector<innings::Notice> told =
            notices({{Ball::Two}, {Ball::Out, innings::kDismissals[i].high}}, Detail::Highlights);
        ASSERT_EQ(told.size(), 2U);
        EXPECT_EQ(told.back().text, "Out! A.One " + modes[i] + " for 2, 2 for 1.");
    }
}

// Catches words worked out from the board's commentary: rewording the board changes nothing a
// listener hears, while a row the tables do not hold yet, a new mode of dismissal among them,
// is told in that row's own words.
TEST(BallNotice, theWordsAreThoseOfTheOutcomesRowNotOfTheBoard) {
    PlannedInnings p;
    p.steps = {{Ball::Dot, 60}, {Ball::Out}};
    p.stopAfterBalls(2);
    p.innings.load(kNames);
    p.play();
    ASSERT_EQ(p.balls.size(), 2U);

    innings::BallOutcome dot = p.balls[0].ball;
    innings::Board board = p.balls[0].board;
    board.result = "Beaten outside off";
    EXPECT_EQ(innings::ballNotice(dot, board, Detail::EveryBall).text, "Forward defensive.");
    const innings::Commentary beaten{100, "Beaten outside off", "beaten outside off stump"};
    dot.dotBall = &beaten;
    EXPECT_EQ(innings::ballNotice(dot, board, Detail::EveryBall).text, "Beaten outside off stump.");

    innings::BallOutcome wicket = p.balls[1].ball;
    const innings::Dismissal timedOut{961, "TIMED OUT", "Timed Out", "timed out"};
    wicket.dismissal = &timedOut;
    EXPECT_EQ(innings::ballNotice(wicket, p.balls[1].board, Detail::Highlights).text,
              "Out! A.One timed out for 0, 0 for 1.");
}

// Catches a pace told from the wrong row, or a second read as "1 seconds".
TEST(BallNotice, aSpeedIsToldWithItsPace) {
    EXPECT_EQ(innings::speedNotice(innings::Speed::mnussfast),
              "Speed: Super Fast, a ball every 0.05 seconds.");
    EXPECT_EQ(innings::speedNotice(innings::Speed::mnuSNormal),
              "Speed: Normal, a ball every second.");
    EXPECT_EQ(innings::speedNotice(innings::Speed::mnuSSlow),
              "Speed: Slow, a ball every 2 seconds.");
    EXPECT_EQ(innings::detailFor(innings::speedSetting(innings::Speed::mnuSNormal).balldelay),
              Detail::EveryBall);
    EXPECT_EQ(innings::detailFor(innings::speedSetting(innings::Speed::mnuSFast).balldelay),
              Detail::Highlights);
}

// Catches balls of the over counted one ahead (a key is read in the pause before a ball), the
// batsmen swapped, or the striker taken from the wrong end.
TEST(BallNotice, theSituationTellsScoreOversBatsmenStrikeAndTheLastBall) {
    PlannedInnings before;
    before.innings.load(kNames);
    EXPECT_EQ(innings::situationNotice(before.innings),
              "The innings has not started. Press Play to start it.");

    PlannedInnings p;
    p.steps =
        repeat(Ball::Dot, 6) + repeat(Ball::Four, 1) + repeat(Ball::One, 1) + repeat(Ball::Dot, 4);
    p.innings.load(kNames);
    std::string said;
    p.stopWhen = [&] {
        if (p.balls.size() == 8) {
            said = innings::situationNotice(p.innings);
            return true;
        }
        return false;
    };
    p.play();
    // The over's end changed the strike to B.Two, and his single back to A.One.
    EXPECT_EQ(said, "5 without loss after 1 over and 2 balls. On strike A.One, 0. At the other "
                    "end B.Two, 5. Last ball one run.");
}

// Catches the appeal under way told as the last ball, its verdict left untold, or the ball
// counted as bowled before it is decided: the situation in each pause of two appeals.
TEST(BallNotice, theSituationTellsAnAppealUnderWayAndThenItsVerdict) {
    PlannedInnings p;
    p.steps = {{Ball::NotOut}, {Ball::Out, 1}};
    p.innings.load(kNames);
    std::vector<std::string> said;
    p.stopWhen = [&] {
        said.push_back(innings::situationNotice(p.innings));
        return p.balls.size() == 2;
    };
    p.play();
    const std::string first = "0 without loss after 0 overs. On strike A.One, 0. At the other "
                              "end B.Two, 0.";
    const std::string second = "0 without loss after 0 overs and 1 ball. On strike A.One, 0. At "
                               "the other end B.Two, 0.";
    const std::string out = "0 for 1 after 0 overs and 1 ball. On strike C.Three, 0. At the "
                            "other end B.Two, 0.";
    const std::vector<std::string> expected{
        first,
        first + " Now an appeal, the umpire is deciding.",
        first + " Last ball appeal turned down, not out.",
        second + " Last ball appeal turned down, not out.",
        second + " Now an appeal, the umpire is deciding.",
        out + " Last ball caught.",
        "0 for 1 after 0 overs and 2 balls. On strike C.Three, 0. At the other end B.Two, 0. "
        "Last ball caught.",
    };
    EXPECT_EQ(said, expected);
}

} // namespace
