// Wickets: who comes in and where, the fall of wickets, the last-man panel, and the tenth
// wicket that closes the innings in the middle of an over.
#include "plan.h"

#include <gtest/gtest.h>

namespace {

using innings::Answer;
using innings::Board;
using plan::Ball;
using plan::PlannedInnings;
using plan::repeat;

namespace colours = innings::colours;

// Number 3 replaces number 1 in the first place at the crease and faces at once; when number 2 goes
// next, number 4 (one more than the larger number at the crease) takes the second place.
TEST(Wickets, newBatsmanTakesThePlaceAndStrikeOfTheManOut) {
    PlannedInnings p;
    p.steps = {{Ball::Four}, {Ball::Out}, {Ball::One}, {Ball::Two}, {Ball::Out, 601}};
    p.stopAfterBalls(5);
    p.play();

    const plan::Snapshot& first = p.balls[1];
    EXPECT_EQ(first.board.battext1.value(), 3);
    EXPECT_EQ(first.board.bat1.value(), 0);
    EXPECT_EQ(first.strikerno, 3);
    EXPECT_TRUE(first.bat1onstrike);
    EXPECT_EQ(first.board.lnumfall[0].value(), 1);
    EXPECT_EQ(first.board.ltotfall[0].value(), 4);
    EXPECT_EQ(first.board.fell.value(), 4);
    EXPECT_EQ(first.board.lmtot.value(), 4);
    EXPECT_EQ(first.board.lmhowout, "Caught");
    EXPECT_EQ(first.board.lbatho[0], "Caught");
    EXPECT_EQ(first.board.lbatsco[0].value(), 4);
    EXPECT_EQ(first.board.Shape11[0], colours::grey);
    EXPECT_EQ(first.board.Shape11[2], colours::lightYellow);
    EXPECT_EQ(first.board.lbatho[2], "Not Out");

    const plan::Snapshot& second = p.balls[4];
    EXPECT_EQ(second.board.battext1.value(), 3);
    EXPECT_EQ(second.board.battext2.value(), 4);
    EXPECT_EQ(second.strikerno, 4);
    EXPECT_FALSE(second.bat1onstrike);
    EXPECT_EQ(second.board.lnumfall[1].value(), 2);
    EXPECT_EQ(second.board.ltotfall[1].value(), 7);
    EXPECT_EQ(second.board.lmtot.value(), 2);
    EXPECT_EQ(second.board.lmhowout, "Bowled");
    EXPECT_EQ(second.board.twickets.value(), 2);
}

// Batsman 3 uses the middle order's table from his first ball, whenever he comes in.
TEST(Wickets, tableFollowsTheBattingNumber) {
    PlannedInnings p;
    p.steps = {{Ball::Out}, {Ball::Dot}};
    p.stopAfterBalls(2);
    p.play();
    EXPECT_EQ(p.rolls, (std::vector<int>{498, 20, 960, 503, 175}));
}

struct AllOut {
    PlannedInnings p;
    Board atFirstBox;
    std::size_t ballsAtFirstBox = 0;

    // Nine wickets for none, then 143 runs (23 sixes, a four, a single) by the last pair, and
    // the tenth wicket on the fourth ball of the seventh over.
    explicit AllOut(Answer playAgain) {
        p.steps = repeat(Ball::Out, 9) + repeat(Ball::Six, 23) +
                  std::vector<plan::Step>{{Ball::Four}, {Ball::One}, {Ball::Out}};
        p.h.boxes.answers = {playAgain};
        p.h.boxes.onShow = [this](const innings::MessageBox&) {
            if (ballsAtFirstBox == 0) {
                atFirstBox = p.board();
                ballsAtFirstBox = p.balls.size();
            }
        };
        p.play();
    }
};

TEST(AllOut, tenthWicketClosesTheInningsMidOver) {
    AllOut a(Answer::Yes);
    const Board& b = a.atFirstBox;
    EXPECT_EQ(a.ballsAtFirstBox, 35U) << "the ball of the tenth wicket was not reported";
    EXPECT_EQ(a.p.innings.wickets(), 10);
    EXPECT_EQ(a.p.innings.oversdone(), 5);
    EXPECT_EQ(b.overs.text(), "5") << "a part-over was counted";
    EXPECT_EQ(b.twickets.text(), "10");
    EXPECT_EQ(b.fell.value(), 143);
    EXPECT_EQ(b.Total.value(), 143);
    EXPECT_EQ(b.result, "Innings closed");
    EXPECT_EQ(b.Command1, "");
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FALSE(b.ballbutVisible[i]);
    }
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(b.Shape11[i], colours::grey) << "row " << i;
    }
    // The fall of wickets has nine rows; the tenth goes into none of them.
    // Each new man faces at once, until the change of ends after the sixth ball brings number 2.
    const int out[9] = {1, 3, 4, 5, 6, 7, 2, 9, 10};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(b.ltotfall[i].value(), 0);
        EXPECT_EQ(b.lnumfall[i].value(), out[i]) << "wicket " << i + 1;
    }
    // The tenth man out is on the last-man panel with his own runs, not the ninth man's.
    const int striker = a.p.innings.strikerno();
    const int strikerRuns = a.p.innings.bat1onstrike() ? b.bat1.value() : b.bat2.value();
    EXPECT_GT(strikerRuns, 0);
    EXPECT_EQ(b.lmtot.value(), strikerRuns);
    EXPECT_EQ(b.lbatho[static_cast<std::size_t>(striker - 1)], "Caught");
    EXPECT_EQ(b.lmhowout, "Caught");
    // The not-out batsman keeps "Not Out" until the close greys his row.
    const int notOut = b.battext1.value() == striker ? b.battext2.value() : b.battext1.value();
    EXPECT_EQ(b.lbatho[static_cast<std::size_t>(notOut - 1)], "Not Out");
}

TEST(AllOut, messagesAreWordForWordAndYesPlaysAgain) {
    AllOut a(Answer::Yes);
    const auto& shown = a.p.h.boxes.shown;
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].box.title, "Innings Closed");
    EXPECT_EQ(shown[0].box.text, "Innings closed at 143 all out");
    EXPECT_EQ(shown[0].box.buttons, innings::Buttons::Ok);
    EXPECT_EQ(shown[1].box.title, "Play Again?");
    EXPECT_EQ(shown[1].box.text, "  Play again?");
    EXPECT_EQ(shown[1].box.buttons, innings::Buttons::YesNo);
    EXPECT_EQ(shown[1].box.icon, innings::Icon::Question);
    EXPECT_EQ(shown[1].box.defaultButton, Answer::Yes);
    EXPECT_EQ(a.p.h.flow.playAgainCount, 1);
    EXPECT_EQ(a.p.h.flow.endCount, 0);
}

TEST(AllOut, noToPlayAgainEndsTheProgram) {
    AllOut a(Answer::No);
    EXPECT_EQ(a.p.h.flow.playAgainCount, 0);
    EXPECT_EQ(a.p.h.flow.endCount, 1);
    EXPECT_TRUE(a.p.innings.ended());
}

} // namespace
