// Declaring: the message word for word, and the end of the program at once, with nothing of
// the innings running after it; the same for a window closed in the middle of a pause.
#include "plan.h"

#include <gtest/gtest.h>

namespace {

using innings::Answer;
using plan::Ball;
using plan::PlannedInnings;
using plan::repeat;

struct Declaring {
    PlannedInnings p;
    std::size_t changesAtEnd = 0;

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
}

TEST(Declare, inTheFirstOverOrBeforePlayCountsNoOvers) {
    Declaring during(repeat(Ball::Four, 3), 3, true);
    EXPECT_EQ(during.declaredText(), "Innings declared at 12 for 0 after 0 overs.");

    PlannedInnings before;
    before.h.boxes.answers = {Answer::Yes};
    before.innings.mnuFileDeclare_Click();
    before.h.loop.run();
    ASSERT_EQ(before.h.boxes.shown.size(), 2U);
    EXPECT_EQ(before.h.boxes.shown[1].box.text, "Innings declared at 0 for 0 after 0 overs.");
    EXPECT_EQ(before.h.flow.endCount, 1);
    before.innings.Command1_Click();
    EXPECT_TRUE(before.h.view.changes.empty()) << "an ended program started an innings";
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

// A close box during a pause or an appeal's hold ends everything: the pause does not finish
// its ball, and Play's handler returns.
TEST(EndProgram, closingDuringAPauseOrAnAppealStopsAtOnce) {
    for (bool duringAppeal : {false, true}) {
        SCOPED_TRACE(duringAppeal);
        PlannedInnings p;
        p.steps = {{duringAppeal ? Ball::Out : Ball::Dot}};
        p.h.loop.at(fakes::seconds(duringAppeal ? 1.5 : 0.5), [&] { p.innings.endProgram(); });
        p.play();
        EXPECT_EQ(p.h.flow.endCount, 1);
        EXPECT_TRUE(p.balls.empty());
        EXPECT_EQ(p.board().twickets.value(), 0) << "the verdict ran after the end";
        EXPECT_EQ(p.board().result, duringAppeal ? "BAILSNAP!!" : "");
    }
}

} // namespace
