// Declaring: the message word for word, and the end of the program at once, with nothing of
// the innings running after it; the same for a window closed during any wait of the innings,
// the clicks behind an open box, and an innings let go of while it waits.
#include "plan.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using innings::Answer;
using plan::Ball;
using plan::PlannedInnings;
using plan::repeat;

struct Declaring {
    PlannedInnings p;
    std::size_t changesAtEnd = 0;
    std::size_t rollsAtEnd = 0;

    // Declares (from the button or the menu) at the pause before ball `at` + 1.
    Declaring(std::vector<plan::Step> steps, std::size_t at, bool fromMenu) {
        p.steps = std::move(steps);
        bool clicked = false;
        p.stopWhen = [this, at, fromMenu, clicked]() mutable {
            if (!clicked && p.balls.size() == at) {
                clicked = true;
                p.h.boxes.answers = {Answer::Yes};
                p.h.boxes.onShow = [this](const innings::MessageBox&) {
                    changesAtEnd = p.h.view.changes.size();
                    rollsAtEnd = p.rolls.size();
                };
                fromMenu ? p.innings.mnuFileDeclare_Click() : p.innings.Command1_Click();
            }
            return false;
        };
        p.play();
    }
    [[nodiscard]] std::string declaredText() const {
        const auto& shown = p.h.boxes.shown;
        return shown.empty() ? std::string() : shown.back().box.text;
    }
};

TEST(Declare, messageCountsOnlyCompletedOvers) {
    // 27 for 2 in the fourth over.
    const auto steps = repeat(Ball::Six, 4) + std::vector<plan::Step>{{Ball::Three}} +
                       repeat(Ball::Out, 2) + repeat(Ball::Dot, 14);
    Declaring d(steps, 19, false);
    EXPECT_EQ(d.declaredText(), "Innings declared at 27 for 2 after 3 overs.");
    const innings::MessageBox& box = d.p.h.boxes.shown.back().box;
    EXPECT_EQ(box.title, "Bailsnap");
    EXPECT_EQ(box.buttons, innings::Buttons::Ok);
    EXPECT_EQ(box.icon, innings::Icon::None);
    EXPECT_EQ(d.p.h.flow.endCount, 1);
    EXPECT_EQ(d.p.balls.size(), 19U) << "a ball was bowled after the declaration";
    EXPECT_EQ(d.p.h.view.changes.size(), d.changesAtEnd) << "the board changed after the end";
    EXPECT_EQ(d.p.rolls.size(), d.rollsAtEnd) << "a draw was made after the declaration";
    EXPECT_FALSE(d.p.h.loop.timerPending()) << "the pause was left waiting on the timer";
}

TEST(Declare, inTheFirstOverOrBeforePlayCountsNoOvers) {
    Declaring during(repeat(Ball::Four, 3), 3, true);
    EXPECT_EQ(during.declaredText(), "Innings declared at 12 for 0 after 0 overs.");
    EXPECT_EQ(during.p.h.flow.endCount, 1);
    EXPECT_EQ(during.p.h.view.changes.size(), during.changesAtEnd);
    EXPECT_EQ(during.p.rolls.size(), during.rollsAtEnd);

    PlannedInnings before;
    before.h.boxes.answers = {Answer::Yes};
    before.innings.mnuFileDeclare_Click();
    before.h.loop.run();
    ASSERT_EQ(before.h.boxes.shown.size(), 2U);
    EXPECT_EQ(before.h.boxes.shown[1].box.text, "Innings declared at 0 for 0 after 0 overs.");
    EXPECT_EQ(before.h.flow.endCount, 1);
    before.innings.Command1_Click();
    before.h.loop.run();
    EXPECT_TRUE(before.h.view.changes.empty()) << "an ended program started an innings";
    EXPECT_EQ(before.board().Command1, "Play");
}

// The pause after the tenth verdict still shows "Declare", but a side that is all out cannot
// declare: the button and the menu do nothing there, and the innings closes as all out. A Yes
// is ready for a declaration box, so that one shown by mistake would also end the program.
TEST(Declare, afterTheTenthWicketDoesNothingAndTheInningsClosesAllOut) {
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "File > Declare" : "the button");
        PlannedInnings p;
        p.steps = repeat(Ball::Four, 2) + repeat(Ball::Out, 10);
        p.h.boxes.answers = {Answer::Yes};
        int clicks = 0;
        p.stopWhen = [&] {
            if (p.innings.wickets() == 10 && clicks == 0) {
                ++clicks;
                EXPECT_EQ(p.board().Command1, "Declare");
                fromMenu ? p.innings.mnuFileDeclare_Click() : p.innings.Command1_Click();
                EXPECT_TRUE(p.h.boxes.shown.empty()) << p.h.boxes.shown.front().box.title;
            }
            return false;
        };
        p.play();
        EXPECT_EQ(clicks, 1);
        ASSERT_EQ(p.h.boxes.shown.size(), 2U);
        EXPECT_EQ(p.h.boxes.shown[0].box.text, "Innings closed at 8 all out");
        EXPECT_EQ(p.h.boxes.shown[1].box.text, "  Play again?");
        EXPECT_EQ(p.h.flow.playAgainCount, 1);
        EXPECT_EQ(p.h.flow.endCount, 0);
        EXPECT_EQ(p.board().Command1, "");
    }
}

// Every wait an innings can be left in, and how a test brings it there.
enum class Wait {
    BallPause,
    AppealBeforeVerdict,
    AppealAfterVerdict,
    Declare,
    Declared,
    InningsClosed,
    PlayAgain,
};

struct WaitCase {
    const char* name;
    Wait wait;
};

constexpr WaitCase kWaits[] = {
    {"ball's pause", Wait::BallPause},
    {"appeal's pause before the verdict", Wait::AppealBeforeVerdict},
    {"appeal's pause after the verdict", Wait::AppealAfterVerdict},
    {"Declare?", Wait::Declare},
    {"the declared score", Wait::Declared},
    {"Innings Closed", Wait::InningsClosed},
    {"Play Again?", Wait::PlayAgain},
};

// Plays until the innings waits in `wait`, and runs `there` from the loop while it waits: in the
// middle of a pause, or while the box is open, before its answer (Yes to a question).
void playTo(PlannedInnings& p, Wait wait, const std::function<void()>& there) {
    const auto box = [&](innings::Question q) {
        p.h.boxes.answers = {Answer::Yes};
        p.h.boxes.onShow = [&p, q, there](const innings::MessageBox& shown) {
            if (shown.question == q) {
                EXPECT_TRUE(p.innings.asking());
                there();
            }
        };
    };
    const auto pause = [&](double at) {
        p.h.loop.at(fakes::seconds(at), [&p, there] {
            EXPECT_TRUE(p.innings.pausing());
            there();
        });
    };
    switch (wait) {
    case Wait::BallPause:
        p.steps = {{Ball::Dot}};
        pause(0.5);
        break;
    case Wait::AppealBeforeVerdict:
        p.steps = {{Ball::Out}};
        pause(1.5);
        break;
    case Wait::AppealAfterVerdict:
        p.steps = {{Ball::Out}};
        pause(2.5);
        break;
    case Wait::Declare:
    case Wait::Declared:
        p.steps = {{Ball::Dot}};
        p.h.loop.at(fakes::seconds(0.5), [&p] { p.innings.Command1_Click(); });
        box(wait == Wait::Declare ? innings::Question::Declare : innings::Question::Declared);
        break;
    case Wait::InningsClosed:
    case Wait::PlayAgain:
        p.steps = repeat(Ball::Out, 10);
        box(wait == Wait::InningsClosed ? innings::Question::InningsClosed
                                        : innings::Question::PlayAgain);
        break;
    }
    p.play();
}

// A close request in any wait ends everything at once: no draw, no change of the board, no box
// and no window flow after it, whatever the player still presses, and neither a wake of the
// timer nor a box's answer that comes late (here: Yes) takes the innings any further.
TEST(EndProgram, closingInAnyWaitStopsAtOnceAndNothingLateGoesOn) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.name);
        PlannedInnings p;
        std::size_t changes = 0;
        std::size_t rolls = 0;
        std::size_t boxes = 0;
        bool reached = false;
        playTo(p, c.wait, [&] {
            reached = true;
            p.innings.endProgram();
            EXPECT_FALSE(p.h.loop.timerPending()) << "the close left the pause's wake set";
            changes = p.h.view.changes.size();
            rolls = p.rolls.size();
            boxes = p.h.boxes.shown.size();
        });
        ASSERT_TRUE(reached);
        p.innings.Command1_Click();
        p.innings.mnuFileDeclare_Click();
        p.innings.mnussfast_Click();
        p.innings.endProgram();
        if (p.timer.lastWake) {
            p.timer.lastWake();
        }
        if (p.h.boxes.lastAnswered) {
            p.h.boxes.lastAnswered(Answer::Yes);
        }
        p.h.loop.run();
        EXPECT_TRUE(p.innings.ended());
        EXPECT_EQ(p.h.flow.endCount, 1);
        EXPECT_EQ(p.h.flow.playAgainCount, 0);
        EXPECT_EQ(p.h.view.changes.size(), changes) << "the board changed after the end";
        EXPECT_EQ(p.rolls.size(), rolls) << "a draw after the end";
        EXPECT_EQ(p.h.boxes.shown.size(), boxes) << "a box after the end";
    }
}

// While a box is open the scoreboard's controls do nothing: no second box, no change of the
// board, no draw and no new pace; the box's answer then plays on as ever.
TEST(Boxes, clicksBehindAnOpenBoxDoNothing) {
    for (const WaitCase& c : kWaits) {
        if (c.wait < Wait::Declare) {
            continue;
        }
        SCOPED_TRACE(c.name);
        PlannedInnings p;
        bool reached = false;
        playTo(p, c.wait, [&] {
            reached = true;
            const std::size_t changes = p.h.view.changes.size();
            const std::size_t rolls = p.rolls.size();
            const std::size_t boxes = p.h.boxes.shown.size();
            const double balldelay = p.innings.balldelay();
            p.innings.Command1_Click();
            p.innings.mnuFileDeclare_Click();
            p.innings.mnussfast_Click();
            EXPECT_EQ(p.h.view.changes.size(), changes);
            EXPECT_EQ(p.rolls.size(), rolls);
            EXPECT_EQ(p.h.boxes.shown.size(), boxes);
            EXPECT_EQ(p.innings.balldelay(), balldelay);
        });
        ASSERT_TRUE(reached);
        const bool ends = c.wait == Wait::Declare || c.wait == Wait::Declared;
        EXPECT_EQ(p.h.flow.endCount, ends ? 1 : 0) << "the box's Yes did not go on";
        EXPECT_EQ(p.h.flow.playAgainCount, ends ? 0 : 1) << "the box's Yes did not go on";
    }
}

// An innings let go of while it waits takes back its timer request and its box, so nothing the
// host's loop still holds calls into it.
TEST(Lifetime, anInningsDestroyedWhileWaitingWithdrawsItsTimerAndBox) {
    struct Case {
        const char* name;
        bool declareInThePause;
        bool allOut;
        bool timer;
        bool box;
    };
    const Case cases[] = {
        {"in a pause", false, false, true, false},
        {"with Declare? open in a pause", true, false, true, true},
        {"with the all-out score open", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Fakes h;
        h.random.fallback = fakes::wicketEveryBall;
        h.boxes.holdOpen = true;
        std::optional<innings::Innings> game(
            std::in_place,
            innings::Host{&h.view, h.clock, h.loop, h.boxes, h.flow, h.flow, h.random});
        game->Command1_Click();
        if (c.declareInThePause) {
            game->Command1_Click();
        }
        if (c.allOut) {
            h.loop.run();
        }
        ASSERT_EQ(h.loop.timerPending(), c.timer);
        ASSERT_EQ(h.boxes.isOpen(), c.box);
        const std::size_t changes = h.view.changes.size();
        game.reset();
        EXPECT_FALSE(h.loop.timerPending()) << "the timer still holds a wake of the innings";
        EXPECT_FALSE(h.boxes.isOpen()) << "its box was left open";
        EXPECT_EQ(h.boxes.cancels, c.box ? 1 : 0);
        h.loop.run();
        EXPECT_EQ(h.view.changes.size(), changes);
        EXPECT_EQ(h.flow.endCount + h.flow.playAgainCount, 0);
    }
}

} // namespace
