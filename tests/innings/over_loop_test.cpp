// The over loop: the reset at Play, circles and overs, strike and its lights, the lagging
// scorecard, the pauses and the speed menu, and the Play/Declare button's captions.
#include "plan.h"

#include <gtest/gtest.h>

namespace {

using fakes::seconds;
using innings::Answer;
using innings::Board;
using plan::Ball;
using plan::PlannedInnings;
using plan::repeat;

namespace colours = innings::colours;

// What Play shows before the first ball: a regression guard for the reset's field list.
TEST(Startit, playShowsAFreshInningsBeforeTheFirstBall) {
    PlannedInnings p;
    Board atFirstPause;
    p.stopWhen = [&] {
        atFirstPause = p.board();
        return true;
    };
    p.play();
    const Board& b = atFirstPause;
    EXPECT_EQ(b.Total.text(), "0");
    EXPECT_EQ(b.twickets.text(), "0");
    EXPECT_EQ(b.battext1.text(), "1");
    EXPECT_EQ(b.battext2.text(), "2");
    EXPECT_EQ(b.bat1.text(), "0");
    EXPECT_EQ(b.bat2.text(), "0");
    for (int i : {0, 1}) {
        EXPECT_EQ(b.lbatho[static_cast<std::size_t>(i)], "Not Out");
        EXPECT_EQ(b.lbatsco[static_cast<std::size_t>(i)].text(), "0");
        EXPECT_EQ(b.Shape11[static_cast<std::size_t>(i)], colours::lightYellow);
    }
    for (std::size_t i = 2; i < 11; ++i) {
        EXPECT_EQ(b.Shape11[i], colours::grey);
        EXPECT_TRUE(b.lbatsco[i].blank());
        EXPECT_EQ(b.lbatho[i], "");
    }
    for (const innings::Number& n : {b.labbyes, b.lablegbyes, b.labnoballs, b.labwides}) {
        EXPECT_EQ(n.text(), "0");
    }
    EXPECT_EQ(b.extras.text(), "");
    EXPECT_EQ(b.overs.text(), "");
    EXPECT_EQ(b.Label25.text(), "");
    EXPECT_EQ(b.Label26.text(), "");
    EXPECT_FALSE(b.slight1);
    EXPECT_FALSE(b.slight2);
    EXPECT_EQ(b.Command1, "Declare");
}

// A speed chosen before Play is forgotten: the innings starts with one-second pauses.
TEST(Startit, playResetsThePaceToOneSecond) {
    PlannedInnings p;
    p.steps = repeat(Ball::Dot, 1);
    p.stopAfterBalls(1);
    p.innings.mnussfast_Click();
    p.play();
    EXPECT_EQ(p.innings.balldelay(), 1.0);
    EXPECT_EQ(p.innings.appealdelay(), 1.0);
    EXPECT_EQ(p.last().at, seconds(1));
}

TEST(OverLoop, circlesTurnRedBallByBallAndBlackWhenTheOverEnds) {
    PlannedInnings p;
    p.steps = repeat(Ball::Dot, 7);
    p.stopAfterBalls(7);
    p.play();
    for (std::size_t ball = 0; ball < 5; ++ball) {
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(p.balls[ball].board.ballbut[i], i <= ball ? colours::red : colours::black)
                << "ball " << ball + 1 << " circle " << i;
        }
        EXPECT_TRUE(p.balls[ball].board.overs.blank());
    }
    const Board& afterOver = p.balls[5].board;
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(afterOver.ballbut[i], colours::black);
    }
    EXPECT_EQ(afterOver.overs.text(), "1");
    EXPECT_FALSE(p.balls[5].bat1onstrike);
    EXPECT_TRUE(afterOver.slight2);
    EXPECT_FALSE(afterOver.slight1);
    EXPECT_EQ(p.balls[6].board.ballbut[0], colours::red);
    EXPECT_EQ(p.balls[6].strikerno, 2);
}

// Runs go to the striker; one and three hand the strike over, and the light moves with it.
TEST(OverLoop, strikeAndLightFollowTheRuns) {
    struct Case {
        Ball ball;
        int runs;
        bool strikeChanges;
    };
    const Case cases[] = {{Ball::One, 1, true},
                          {Ball::Two, 2, false},
                          {Ball::Three, 3, true},
                          {Ball::Four, 4, false},
                          {Ball::Six, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        PlannedInnings p;
        p.steps = {{c.ball}};
        p.stopAfterBalls(1);
        p.play();
        const Board& b = p.last().board;
        EXPECT_EQ(b.bat1.value(), c.runs);
        EXPECT_EQ(b.Total.value(), c.runs);
        EXPECT_EQ(p.last().bat1onstrike, !c.strikeChanges);
        EXPECT_EQ(b.slight2, c.strikeChanges);
        EXPECT_FALSE(b.slight1);
        EXPECT_EQ(b.Label25, b.Total);
    }
}

TEST(OverLoop, singleOffTheLastBallKeepsTheStrikeWithTheHitter) {
    PlannedInnings p;
    p.steps = repeat(Ball::Dot, 5) + std::vector<plan::Step>{{Ball::One}, {Ball::Dot}};
    p.stopAfterBalls(7);
    p.play();
    EXPECT_TRUE(p.balls[5].bat1onstrike);
    EXPECT_TRUE(p.balls[5].board.slight1);
    EXPECT_FALSE(p.balls[5].board.slight2);
    EXPECT_EQ(p.balls[6].strikerno, 1);
}

// The scorecard copies the batsmen's boxes before each ball, so it shows runs a ball late.
TEST(OverLoop, scorecardRunsLagTheBatsmensBoxesByOneBall) {
    PlannedInnings p;
    p.steps = {{Ball::Four}, {Ball::Dot}};
    p.stopAfterBalls(2);
    p.play();
    EXPECT_EQ(p.balls[0].board.bat1.value(), 4);
    EXPECT_EQ(p.balls[0].board.lbatsco[0].value(), 0);
    EXPECT_EQ(p.balls[1].board.lbatsco[0].value(), 4);
}

// The delay is read again after every event, so a speed key shortens or lengthens the pause
// it is pressed in; the appeal's pauses on either side of the verdict keep their own delay.
TEST(Pauses, speedKeyActsOnThePauseInWhichItIsPressed) {
    struct Case {
        const char* name;
        void (innings::Innings::*handler)();
        double pressedAt;
        double firstBallAt;
        double secondBallAt; // the second ball is an appeal: a ball pause and two appeal pauses
    };
    const Case cases[] = {
        {"Super Fast", &innings::Innings::mnussfast_Click, 0.3, 0.3, 0.3 + 0.05 + 1.0},
        {"Very Fast", &innings::Innings::mnuSVeryFast_Click, 0.3, 0.3, 0.3 + 0.1 + 1.0},
        {"Fast", &innings::Innings::mnuSFast_Click, 0.3, 0.5, 0.5 + 0.5 + 1.0},
        {"Normal", &innings::Innings::mnuSNormal_Click, 0.3, 1.0, 1.0 + 1.0 + 4.0},
        {"Slow", &innings::Innings::mnuSSlow_Click, 0.5, 2.0, 2.0 + 2.0 + 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedInnings p;
        p.steps = {{Ball::Dot}, {Ball::NotOut}};
        p.stopAfterBalls(2);
        p.h.loop.at(seconds(c.pressedAt), [&] { (p.innings.*c.handler)(); });
        p.play();
        EXPECT_NEAR(std::chrono::duration<double>(p.balls[0].at).count(), c.firstBallAt, 1e-6);
        EXPECT_NEAR(std::chrono::duration<double>(p.balls[1].at).count(), c.secondBallAt, 1e-6);
    }
}

// An appeal's pauses are 1 to 2 s (then the verdict) and 2 to 3 s at Play's pace; a key
// pressed in either ends it by its own delay, at once if that delay has already passed.
TEST(Pauses, speedKeyActsOnTheAppealPauseInWhichItIsPressed) {
    struct Case {
        const char* name;
        innings::Speed speed;
        double pressedAt;
        double ballAt;
    };
    const Case cases[] = {
        {"Super Fast before the verdict", innings::Speed::mnussfast, 1.3, 1.5 + 0.5},
        {"Super Fast before the verdict, late", innings::Speed::mnussfast, 1.7, 1.7 + 0.5},
        {"Slow before the verdict", innings::Speed::mnuSSlow, 1.3, 3.0 + 2.0},
        {"Super Fast after the verdict", innings::Speed::mnussfast, 2.3, 2.5},
        {"Slow after the verdict", innings::Speed::mnuSSlow, 2.3, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedInnings p;
        p.steps = {{Ball::NotOut}};
        p.stopAfterBalls(1);
        p.h.loop.at(seconds(c.pressedAt), [&] { p.innings.chooseSpeed(c.speed); });
        p.play();
        ASSERT_EQ(p.balls.size(), 1U);
        EXPECT_NEAR(std::chrono::duration<double>(p.balls[0].at).count(), c.ballAt, 1e-6);
    }
}

TEST(Command1, captionFollowsPlayAndRefusedDeclarations) {
    PlannedInnings p;
    p.steps = repeat(Ball::Dot, 4);
    std::size_t clicks = 0;
    p.stopWhen = [&] {
        // One action in each ball's pause: the button refused, the menu refused, the button
        // (now reading "Stop") refused; then stop.
        if (p.balls.size() == clicks + 1 && clicks < 3) {
            ++clicks;
            p.h.boxes.answers = {Answer::No};
            if (clicks == 2) {
                p.innings.mnuFileDeclare_Click();
            } else {
                p.innings.Command1_Click();
            }
        }
        return p.balls.size() == 4;
    };
    p.play();
    ASSERT_EQ(p.balls.size(), 4U) << "play did not go on after the refusals";
    std::vector<std::string_view> captions;
    for (std::size_t ball = 1; ball < 4; ++ball) {
        captions.push_back(p.balls[ball].board.Command1);
    }
    EXPECT_EQ(captions, (std::vector<std::string_view>{"Declare", "Stop", "Declare"}));
    ASSERT_EQ(p.h.boxes.shown.size(), 3U);
    for (const fakes::ShownBox& s : p.h.boxes.shown) {
        EXPECT_EQ(s.box.title, "Declare?");
        EXPECT_EQ(s.box.text, "Are you sure you want to declare?");
        EXPECT_EQ(s.box.buttons, innings::Buttons::YesNo);
        EXPECT_EQ(s.box.icon, innings::Icon::Question);
        EXPECT_EQ(s.box.defaultButton, Answer::No);
        EXPECT_EQ(s.answer, Answer::No);
    }
}

// Declare refused in the middle of a pause: while the box is open, however long, the pause holds
// and nothing is drawn or bowled; answered No, the innings goes on from that pause, at once if
// its time has passed.
TEST(Command1, aRefusedDeclarationHoldsItsPauseAndPlayGoesOnFromIt) {
    struct Case {
        const char* name;
        Ball first;
        double clickAt;
        double answerAt;
        bool inThePause; // else the loop runs dry with the box open, and the clock moves on
        double ballAt;
    };
    const Case cases[] = {
        {"ball's pause, answered within it", Ball::Dot, 0.3, 0.6, true, 1.0},
        {"ball's pause, answered an hour on", Ball::Dot, 0.3, 3600, false, 3600},
        {"appeal's pause, answered within it", Ball::NotOut, 1.3, 1.6, true, 3.0},
        {"appeal's pause, answered an hour on", Ball::NotOut, 1.3, 3600, false, 3601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedInnings p;
        p.steps = {{c.first}};
        p.stopAfterBalls(1);
        p.h.boxes.holdOpen = true;
        std::size_t rollsAtClick = 0;
        p.h.loop.at(seconds(c.clickAt), [&] {
            p.innings.Command1_Click();
            rollsAtClick = p.rolls.size();
        });
        const auto answerNo = [&] {
            EXPECT_TRUE(p.innings.asking() && p.innings.pausing());
            EXPECT_TRUE(p.balls.empty()) << "a ball was bowled behind the box";
            EXPECT_EQ(p.rolls.size(), rollsAtClick) << "a draw was made behind the box";
            p.h.boxes.answer(Answer::No);
        };
        if (c.inThePause) {
            p.h.loop.at(seconds(c.answerAt), answerNo);
        }
        p.play();
        if (!c.inThePause) {
            ASSERT_TRUE(p.h.boxes.isOpen());
            p.h.clock.advanceTo(seconds(c.answerAt));
            answerNo();
            p.h.loop.run();
        }
        ASSERT_EQ(p.balls.size(), 1U);
        EXPECT_NEAR(std::chrono::duration<double>(p.balls[0].at).count(), c.ballAt, 1e-6);
        ASSERT_EQ(p.h.boxes.shown.size(), 1U);
        EXPECT_EQ(p.h.boxes.shown[0].answer, Answer::No);
        EXPECT_EQ(p.balls[0].board.Command1, "Declare");
    }
}

// Refusing File > Declare before Play must leave the innings able to start.
TEST(Command1, refusedMenuDeclarationBeforePlayKeepsPlay) {
    PlannedInnings p;
    p.h.boxes.answers = {Answer::No};
    p.innings.mnuFileDeclare_Click();
    p.h.loop.run();
    EXPECT_EQ(p.h.boxes.shown.size(), 1U);
    EXPECT_EQ(p.board().Command1, "Play");
    p.steps = repeat(Ball::Dot, 1);
    p.stopAfterBalls(1);
    p.play();
    EXPECT_EQ(p.balls.size(), 1U);
    EXPECT_EQ(p.board().Command1, "Declare");
}

} // namespace
