// Every range boundary of the ball, dot-ball, extras, verdict and dismissal tables, played
// through the engine: a slip in a bound or a text shows up as the wrong commentary or score.
#include "plan.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using innings::Board;
using innings::Field;
using plan::PlannedInnings;

struct BallResult {
    Board before; // the board as the previous ball left it
    Board after;
    std::vector<int> rolled;   // the Ns rolled for the ball under test
    innings::BallOutcome ball; // what the engine told of it
};

// Plays balls until batsman `target` faces one: every earlier striker is given out, then the
// ball under test gets `draws` in order.
BallResult playBoundary(int target, std::vector<int> draws) {
    PlannedInnings p;
    bool testing = false;
    std::size_t testBall = 0;
    std::size_t next = 0;
    std::vector<int> rolled;
    p.draw = [&](int n) {
        if (!testing && p.innings.strikerno() != target) {
            return n == 20 ? 12 : n; // a ball table's top draw is an appeal; 12 gives it out
        }
        if (!testing) {
            testing = true;
            testBall = p.balls.size();
        }
        rolled.push_back(n);
        if (next >= draws.size()) {
            ADD_FAILURE() << "unscripted roll(" << n << ")";
            return 1;
        }
        return draws[next++];
    };
    p.stopWhen = [&] { return testing && p.balls.size() > testBall; };
    p.play();
    EXPECT_EQ(next, draws.size()) << "not every scripted draw was used";
    if (p.balls.size() <= testBall) {
        ADD_FAILURE() << "the ball under test was never completed";
        return {};
    }
    return {testBall == 0 ? Board{} : p.balls[testBall - 1].board, p.balls[testBall].board, rolled,
            p.balls[testBall].ball};
}

int runsOf(const Board& b, int batsman) {
    if (b.battext1.value() == batsman) {
        return b.bat1.value();
    }
    return b.battext2.value() == batsman ? b.bat2.value() : 0;
}

struct BallCase {
    int striker; // 1 uses the openers' table, 3 the middle order's, 7 the lower order's, 9 the
                 // tail's
    int tableN;
    int draw;
    std::string result;
    int runs;   // to the batsman and the total
    int extras; // to the total and the extras
    int wickets;
};

class BallTableBoundaries : public testing::TestWithParam<BallCase> {};

// A wrong bound sends a draw to the neighbouring outcome.
TEST_P(BallTableBoundaries, drawPlaysItsRowsOutcome) {
    const BallCase& c = GetParam();
    // Follow-up draws: dot commentary 1, a no ball, an appeal given not out... out below 12.
    std::vector<int> draws{c.draw};
    if (c.result == "Ball through to keeper") {
        draws.push_back(1);
    } else if (c.result == "No Ball!") {
        draws.push_back(1);
    } else if (c.result == "Not Out") {
        draws.push_back(1);
    }
    const BallResult r = playBoundary(c.striker, draws);
    ASSERT_FALSE(r.rolled.empty());
    EXPECT_EQ(r.rolled.front(), c.tableN);
    EXPECT_EQ(r.after.result, c.result);
    EXPECT_EQ(runsOf(r.after, c.striker) - runsOf(r.before, c.striker), c.runs);
    EXPECT_EQ(r.after.Total.value() - r.before.Total.value(), c.runs + c.extras);
    EXPECT_EQ(r.after.extras.value() - r.before.extras.value(), c.extras);
    EXPECT_EQ(r.after.twickets.value() - r.before.twickets.value(), c.wickets);
    EXPECT_EQ(r.after.Label25, r.after.Total);
    // The outcome names the striker's table and the row that holds the draw.
    const innings::BallTable& table = innings::ballTableFor(c.tableN);
    ASSERT_EQ(r.ball.table, &table);
    const innings::BallRange& range = table.rows[r.ball.row];
    EXPECT_TRUE(c.draw >= range.low && c.draw <= range.high);
    EXPECT_EQ(r.ball.runsScored, c.runs + c.extras);
}

std::vector<BallCase> ballCases() {
    std::vector<BallCase> cases = {
        {1, 498, 1, "Ball through to keeper", 0, 0, 0},
        {1, 498, 400, "Ball through to keeper", 0, 0, 0},
        {1, 498, 401, "No Ball!", 0, 1, 0},
        {1, 498, 410, "No Ball!", 0, 1, 0},
        {1, 498, 411, "One run", 1, 0, 0},
        {1, 498, 440, "One run", 1, 0, 0},
        {1, 498, 441, "Two runs", 2, 0, 0},
        {1, 498, 450, "Two runs", 2, 0, 0},
        {1, 498, 451, "Three runs", 3, 0, 0},
        {1, 498, 460, "Three runs", 3, 0, 0},
        {1, 498, 461, "Boundary", 4, 0, 0},
        {1, 498, 485, "Boundary", 4, 0, 0},
        {1, 498, 486, "Outa the ground - 6 runs", 6, 0, 0},
        {1, 498, 487, "Outa the ground - 6 runs", 6, 0, 0},
        {1, 498, 488, "Not Out", 0, 0, 0},
        {1, 498, 498, "Not Out", 0, 0, 0},
    };
    // The three lower tables share their bounds and differ in N, which widens the appeal row.
    for (auto [striker, n] : {std::pair{3, 503}, {7, 520}, {9, 575}}) {
        for (const BallCase& c : std::initializer_list<BallCase>{
                 {0, 0, 1, "Ball through to keeper", 0, 0, 0},
                 {0, 0, 350, "Ball through to keeper", 0, 0, 0},
                 {0, 0, 351, "No Ball!", 0, 1, 0},
                 {0, 0, 360, "No Ball!", 0, 1, 0},
                 {0, 0, 361, "One run", 1, 0, 0},
                 {0, 0, 400, "One run", 1, 0, 0},
                 {0, 0, 401, "Two runs", 2, 0, 0},
                 {0, 0, 420, "Two runs", 2, 0, 0},
                 // The draws between two runs and three runs play as a dot ball.
                 {0, 0, 421, "Ball through to keeper", 0, 0, 0},
                 {0, 0, 430, "Ball through to keeper", 0, 0, 0},
                 {0, 0, 431, "Three runs", 3, 0, 0},
                 {0, 0, 450, "Three runs", 3, 0, 0},
                 {0, 0, 451, "Boundary", 4, 0, 0},
                 {0, 0, 485, "Boundary", 4, 0, 0},
                 {0, 0, 486, "Outa the ground - 6 runs", 6, 0, 0},
                 {0, 0, 490, "Outa the ground - 6 runs", 6, 0, 0},
                 {0, 0, 491, "Not Out", 0, 0, 0},
                 {0, 0, n, "Not Out", 0, 0, 0},
             }) {
            BallCase lower = c;
            lower.striker = striker;
            lower.tableN = n;
            cases.push_back(lower);
        }
    }
    return cases;
}

void PrintTo(const BallCase& c, std::ostream* os) {
    *os << "batsman " << c.striker << " draws " << c.draw << " of " << c.tableN;
}

INSTANTIATE_TEST_SUITE_P(AllTables, BallTableBoundaries, testing::ValuesIn(ballCases()),
                         [](const testing::TestParamInfo<BallCase>& p) {
                             return "batsman" + std::to_string(p.param.striker) + "_draw" +
                                    std::to_string(p.param.draw);
                         });

// The dot ball's own draw picks its commentary; nothing else changes.
TEST(DotBall, commentaryRowsMatchTheirBounds) {
    const std::pair<int, const char*> rows[] = {{1, "Ball through to keeper"},
                                                {50, "Ball through to keeper"},
                                                {51, "Forward defensive"},
                                                {100, "Forward defensive"},
                                                {101, "Well fielded!"},
                                                {125, "Well fielded!"},
                                                {126, "Defensive push"},
                                                {150, "Defensive push"},
                                                {151, "No run"},
                                                {175, "No run"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto [draw, text] = rows[i];
        SCOPED_TRACE(draw);
        const BallResult r = playBoundary(1, {1, draw});
        ASSERT_EQ(r.rolled, (std::vector<int>{498, 175}));
        EXPECT_EQ(r.after.result, text);
        EXPECT_EQ(r.ball.dotBall, &innings::kDotBall.at(i / 2));
        EXPECT_EQ(r.after.Total.value(), 0);
        EXPECT_FALSE(r.after.slight1 || r.after.slight2) << "a dot ball changed the strike";
    }
}

// Extras go to the total and their own count (in runs, not balls), never to the batsman; byes
// and leg byes of an odd number of runs change the strike.
TEST(Extras, everyRowAddsItsRunsToItsCountAndMovesStrikeAsRun) {
    struct Row {
        int low, high;
        const char* text;
        int runs;
        Field count;
        bool strike;
    };
    const Row rows[] = {
        {1, 50, "No Ball!", 1, Field::labnoballs, false},
        {51, 70, "Wide", 1, Field::labwides, false},
        {71, 80, "Bye", 1, Field::labbyes, true},
        {81, 85, "Four wides", 4, Field::labwides, false},
        {86, 90, "Four byes", 4, Field::labbyes, false},
        {91, 105, "Leg Bye", 1, Field::lablegbyes, true},
        {106, 109, "Two Leg Byes", 2, Field::lablegbyes, false},
        {110, 113, "Three Leg Byes", 3, Field::lablegbyes, true},
        {114, 115, "Four Leg Byes", 4, Field::lablegbyes, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        for (int draw : {row.low, row.high}) {
            SCOPED_TRACE(draw);
            const BallResult r = playBoundary(1, {401, draw});
            ASSERT_EQ(r.rolled, (std::vector<int>{498, 115}));
            const Board& b = r.after;
            EXPECT_EQ(b.result, row.text);
            EXPECT_EQ(r.ball.extra, &innings::kExtras.at(i));
            EXPECT_EQ(b.Total.value(), row.runs);
            EXPECT_EQ(b.extras.value(), row.runs);
            EXPECT_EQ(b.number(row.count).value(), row.runs);
            EXPECT_EQ(b.labbyes.value() + b.lablegbyes.value() + b.labnoballs.value() +
                          b.labwides.value(),
                      row.runs);
            EXPECT_EQ(b.bat1.value(), 0);
            EXPECT_EQ(b.slight2, row.strike);
            EXPECT_EQ(b.Label26, b.extras);
            EXPECT_EQ(b.Label25, b.Total);
        }
    }
}

// The umpire's verdict: 1 to 10 not out, 11 a dropped catch, 12 to 20 out.
TEST(Verdict, boundsGiveTheirVerdicts) {
    using innings::Verdict;
    const std::tuple<int, const char*, Verdict> rows[] = {{1, "Not Out", Verdict::NotOut},
                                                          {10, "Not Out", Verdict::NotOut},
                                                          {11, "Dropped catch", Verdict::Dropped},
                                                          {12, "CAUGHT", Verdict::Out},
                                                          {20, "CAUGHT", Verdict::Out}};
    for (auto [draw, text, verdict] : rows) {
        SCOPED_TRACE(draw);
        std::vector<int> draws{488, draw};
        if (draw >= 12) {
            draws.push_back(1);
        }
        const BallResult r = playBoundary(1, draws);
        EXPECT_EQ(r.after.result, text);
        EXPECT_EQ(r.after.twickets.value(), draw >= 12 ? 1 : 0);
        // Out shows red behind white; a refused appeal stays green until the next ball.
        EXPECT_EQ(r.after.resultBack, draw >= 12 ? innings::colours::red : innings::colours::green);
        ASSERT_NE(r.ball.verdict, nullptr);
        EXPECT_EQ(r.ball.verdict->verdict, verdict);
    }
}

TEST(Dismissal, modeRowsGiveTheShoutAndTheScorecardText) {
    struct Row {
        int low, high;
        const char* shout;
        const char* howout;
    };
    const Row rows[] = {
        {1, 600, "CAUGHT", "Caught"},
        {601, 700, "BOWLED", "Bowled"},
        {701, 800, "L.B.W.", "L.B.W."},
        {801, 900, "RUN OUT", "Run Out"},
        {901, 950, "STUMPED", "Stumped"},
        {951, 958, "HIT WICKET", "Hit Wicket"},
        {959, 959, "HANDLED BALL", "Handled Ball"},
        {960, 960, "HIT BALL TWICE", "Hit Ball Twice"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        for (int draw : {row.low, row.high}) {
            SCOPED_TRACE(draw);
            const BallResult r = playBoundary(1, {488, 12, draw});
            // The outcome names the mode, the man out and his runs.
            EXPECT_EQ(r.ball.dismissal, &innings::kDismissals.at(i));
            EXPECT_EQ(r.ball.manOut, 1);
            EXPECT_EQ(r.ball.manOutRuns, 0);
            ASSERT_EQ(r.rolled, (std::vector<int>{498, 20, 960}));
            EXPECT_EQ(r.after.result, row.shout);
            EXPECT_EQ(r.after.resultFore, innings::colours::white);
            EXPECT_EQ(r.after.lmhowout, row.howout);
            EXPECT_EQ(r.after.lbatho[0], row.howout);
        }
    }
}

} // namespace
