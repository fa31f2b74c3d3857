// The innings' history and its facts as the scorebook keeps them, from planned innings and from
// many seeded ones bowled as the simulator bowls them; and the walk back over the history.
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "innings/history_walk.h"
#include "innings/innings.h"
#include "innings/scorebook.h"
#include "innings/telling.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using innings::Field;

const innings::Names kNames{"A.One",   "B.Two",   "C.Three", "D.Four", "E.Five",  "F.Six",
                            "G.Seven", "H.Eight", "I.Nine",  "J.Ten",  "K.Eleven"};

// What one ball of a plan brings; `draw` picks the commentary, the extra or the mode of
// dismissal where the ball makes that draw.
struct Step {
    innings::Ball ball;
    int draw = 1;
    innings::Verdict verdict = innings::Verdict::Out;
};

class PlannedRandom final : public innings::RandomSource {
public:
    explicit PlannedRandom(std::vector<Step> steps) : steps_(std::move(steps)) {}
    int roll(int n) override {
        if (n == innings::kVerdictN) {
            return step_.verdict == innings::Verdict::NotOut    ? 1
                   : step_.verdict == innings::Verdict::Dropped ? innings::kDroppedDraw
                                                                : innings::kVerdictN;
        }
        if (n == innings::kDotBallN || n == innings::kExtraN || n == innings::kDismissalN) {
            return step_.draw;
        }
        step_ = steps_.at(next_++ % steps_.size());
        return innings::firstDraw(innings::ballTableFor(n), step_.ball);
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    Step step_{};
};

// The board and the state after each ball, as the simulator's trace prints them.
struct Snapshot {
    innings::Board board;
    bool bat1onstrike;
};

// An innings bowled at no delay on the virtual loop, its boxes answered as the simulator's
// player answers them (never declaring, no to playing again); the scorebook is told each ball.
class Bowled final : public innings::BallObserver,
                     innings::MessageBoxes,
                     innings::WindowFlow,
                     innings::Termination {
public:
    // `onBall` is told the number of each ball once the scorebook has it.
    explicit Bowled(std::optional<std::uint64_t> seed, std::vector<Step> plan = {},
                    int stopAfter = 0, std::function<void(innings::Scorebook&, int)> onBall = {})
        : onBall_(std::move(onBall)), seeded_(seed.value_or(0), clock_), planned_(std::move(plan)),
          stopAfter_(stopAfter) {
        innings::RandomSource& random =
            seed ? static_cast<innings::RandomSource&>(seeded_) : planned_;
        innings::Innings innings({nullptr, clock_, loop_, *this, *this, *this, random}, this);
        innings_ = &innings;
        innings.load(kNames);
        innings.Command1_Click();
        loop_.run();
        innings_ = nullptr;
    }

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings) override {
        book.ballCompleted(ball, innings);
        overs.push_back(book.overWords());
        balls.push_back({innings.board(), innings.bat1onstrike()});
        if (onBall_) {
            onBall_(book, static_cast<int>(balls.size()));
        }
        if (static_cast<int>(balls.size()) == stopAfter_) {
            innings_->endProgram();
        }
    }

    innings::Scorebook book;
    std::vector<std::string> overs; // the over's words after each ball
    std::vector<Snapshot> balls;

private:
    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        const innings::Answer answer =
            box.buttons == innings::Buttons::Ok ? innings::Answer::Ok : innings::Answer::No;
        loop_.post([answered = std::move(answered), answer] { answered(answer); });
    }
    void cancel() override {}
    void playAgain() override {}
    void endProgram() override {}

    std::function<void(innings::Scorebook&, int)> onBall_;
    host::VirtualClock clock_;
    host::VirtualLoop loop_{clock_};
    host::ClockFoldedRandom seeded_;
    PlannedRandom planned_;
    int stopAfter_;
    innings::Innings* innings_ = nullptr;
};

using innings::Ball;

// Openers' over: a four, a wide, a single, the non-striker bowled, three leg byes (which the new
// man faces, and which cross the batsmen), a dot ball; then a six to open the second over.
const std::vector<Step> kPlan{{Ball::Four},        {Ball::Extra, 60},  {Ball::One},
                              {Ball::Appeal, 650}, {Ball::Extra, 110}, {Ball::Dot, 60},
                              {Ball::Six}};

// Catches a wide counted as a ball faced, leg byes credited to the batsman, a partnership that
// leaves out the extras or does not start afresh at a wicket, a ball told at the wrong over or
// ball, and facts that tell the wrong batsman on strike.
TEST(Scorebook, keepsEveryBallAndCountsTheFactsFromItsOutcome) {
    Bowled p(std::nullopt, kPlan, 7);
    const innings::Scorebook& book = p.book;
    ASSERT_EQ(book.ballsBowled(), 7);
    ASSERT_EQ(book.entries().size(), 7U);
    EXPECT_EQ(book.entryWords(0), "Over 1, ball 1: Four runs, 4 without loss.");
    EXPECT_EQ(book.entryWords(3), "Over 1, ball 4: Out! B.Two bowled for 0, 6 for 1.");
    EXPECT_EQ(book.entryWords(6), "Over 2, ball 1: Six, 15 for 1.");
    EXPECT_EQ(book.entries()[3].wicket, 1);

    const int runs[] = {5, 0, 6};
    const int faced[] = {3, 1, 2};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(book.batting(n).runs, runs[n - 1]) << "batsman " << n;
        EXPECT_EQ(book.batting(n).balls, faced[n - 1]) << "batsman " << n;
    }
    ASSERT_EQ(book.partnerships().size(), 2U);
    EXPECT_EQ(book.partnerships()[0].runs, 6);
    EXPECT_EQ(book.partnerships()[0].balls, 3);
    EXPECT_EQ(book.partnerships()[1].runs, 9);
    EXPECT_EQ(book.partnerships()[1].balls, 3);
    EXPECT_EQ(book.total(), 15);

    EXPECT_EQ(p.overs[5], "Over 1: 4, wide, 1, out, three leg byes, dot.");
    EXPECT_EQ(book.overWords(), "Over 2 so far: 6.");
    EXPECT_EQ(book.batsmenWords(),
              "On strike C.Three, 6 off 2 balls. At the other end A.One, 5 off 3 balls.");
    EXPECT_EQ(book.partnershipWords(),
              "Partnership for the 2nd wicket, A.One and C.Three: 9 runs off 3 balls.");
    EXPECT_EQ(book.fallWords(book.falls().at(0)),
              "Wicket 1: B.Two bowled for 0 off 1 ball, 6 for 1, over 1, ball 4.");
    EXPECT_EQ(book.fallOfWicketsWords(), "Fall of wickets: 6 for 1, B.Two, over 1, ball 4.");
    EXPECT_EQ(book.extrasWords(), "Extras 4: 0 byes, 3 leg byes, 0 no balls, 1 wide.");
    EXPECT_EQ(book.totalWords(), "15 for 1 after 1 over and 1 ball, run rate 12.86.");
}

// Catches a speed or an answer that goes missing from the history, takes a ball's place or is
// told at the wrong ball.
TEST(Scorebook, speedsAndAnswersStandBetweenTheBallsTheyCameBetween) {
    innings::Scorebook before;
    before.speedChosen(innings::Speed::mnuSSlow);
    EXPECT_EQ(before.entryWords(0), "Before the first ball: Speed: Slow, a ball every 2 seconds.");

    Bowled p(std::nullopt, kPlan, 4, [](innings::Scorebook& book, int ball) {
        if (ball == 3) {
            book.speedChosen(innings::Speed::mnussfast);
            book.answered("6 without loss after 3 balls.");
        }
    });
    const std::vector<innings::Entry>& entries = p.book.entries();
    ASSERT_EQ(entries.size(), 6U);
    EXPECT_EQ(entries[3].kind, innings::EntryKind::Speed);
    EXPECT_EQ(p.book.entryWords(3),
              "After over 1, ball 3: Speed: Super Fast, a ball every 0.05 seconds.");
    EXPECT_EQ(p.book.entryWords(4), "After over 1, ball 3: 6 without loss after 3 balls.");
    EXPECT_EQ(p.book.entryWords(5), "Over 1, ball 4: Out! B.Two bowled for 0, 6 for 1.");
}

// Catches a walk that skips an entry or a wicket, starts anywhere but after the latest, or runs
// off either end.
TEST(Scorebook, theWalkStepsThroughEveryWicketFromTheLastAndEveryEntry) {
    const Bowled p(1);
    const innings::Scorebook& book = p.book;
    ASSERT_EQ(book.falls().size(), 10U);
    innings::HistoryWalk walk(book);
    for (int wicket = 10; wicket >= 1; --wicket) {
        const std::optional<std::size_t> at = walk.previousWicket();
        ASSERT_TRUE(at);
        EXPECT_EQ(book.entries()[*at].wicket, wicket);
    }
    EXPECT_FALSE(walk.previousWicket());
    EXPECT_EQ(book.entries()[walk.nextWicket().value()].wicket, 2);
    EXPECT_EQ(walk.first(), 0U);
    EXPECT_FALSE(walk.previous());
    EXPECT_EQ(walk.next(), 1U);
    EXPECT_EQ(walk.latest(), book.entries().size() - 1);
    EXPECT_FALSE(walk.next());
    EXPECT_FALSE(walk.nextWicket());

    innings::HistoryWalk fresh(book);
    EXPECT_EQ(fresh.previous(), book.entries().size() - 1);
}

// The oracle: balls faced and partnerships counted afresh from the board after each ball, as the
// trace prints it. The striker of a ball is the man on strike as the ball before left the board;
// a wide is a ball whose wides went up; a wicket is a ball whose wickets went up.
struct Counted {
    std::array<int, innings::kBatsmen> faced{};
    std::array<int, innings::kBatsmen> runs{};
    std::vector<innings::Partnership> partnerships;
};

Counted countFromTheTrace(const std::vector<Snapshot>& balls) {
    Counted c;
    innings::Board before;
    before.battext1 = innings::Number(1);
    before.battext2 = innings::Number(2);
    before.Total = before.labwides = before.extras = before.twickets = innings::Number(0);
    bool bat1onstrike = true;
    c.partnerships.push_back({1, 2});
    for (const Snapshot& after : balls) {
        const innings::Board& b = after.board;
        const int striker = (bat1onstrike ? before.battext1 : before.battext2).value();
        const bool wide = b.labwides.value() > before.labwides.value();
        const int scored = b.Total.value() - before.Total.value();
        const int extras = b.extras.value() - before.extras.value();
        c.faced.at(static_cast<std::size_t>(striker - 1)) += wide ? 0 : 1;
        c.runs.at(static_cast<std::size_t>(striker - 1)) += scored - extras;
        c.partnerships.back().runs += scored;
        c.partnerships.back().balls += wide ? 0 : 1;
        const bool wicket = b.twickets.value() > before.twickets.value();
        if (wicket && b.twickets.value() < innings::kAllOut) {
            c.partnerships.push_back({b.battext1.value(), b.battext2.value()});
        }
        before = b;
        bat1onstrike = after.bat1onstrike;
    }
    return c;
}

// Catches balls faced or partnerships that drift from what was bowled in any innings the plans
// do not reach (a wicket on an over's last ball, a new man taking strike, the tenth wicket), and
// partnerships that do not add up to the total.
TEST(Scorebook, ballsFacedAndPartnershipsAgreeWithACountFromTheBoardOverManyInnings) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Bowled p(seed);
        const innings::Scorebook& book = p.book;
        const Counted c = countFromTheTrace(p.balls);
        const innings::Board& last = p.balls.back().board;
        for (int n = 1; n <= innings::kBatsmen; ++n) {
            ASSERT_EQ(book.batting(n).balls, c.faced.at(static_cast<std::size_t>(n - 1))) << n;
            ASSERT_EQ(book.batting(n).runs, c.runs.at(static_cast<std::size_t>(n - 1))) << n;
        }
        ASSERT_EQ(book.partnerships().size(), c.partnerships.size());
        int sum = 0;
        for (std::size_t i = 0; i < c.partnerships.size(); ++i) {
            const innings::Partnership& mine = book.partnerships()[i];
            const innings::Partnership& theirs = c.partnerships[i];
            ASSERT_EQ(std::tie(mine.first, mine.second, mine.runs, mine.balls),
                      std::tie(theirs.first, theirs.second, theirs.runs, theirs.balls))
                << "partnership " << i + 1;
            sum += mine.runs;
        }
        ASSERT_EQ(sum, last.Total.value());
        ASSERT_EQ(book.total(), last.Total.value());
        ASSERT_EQ(book.entries().size(), p.balls.size());
        for (Field kind : {Field::labbyes, Field::lablegbyes, Field::labnoballs, Field::labwides}) {
            ASSERT_EQ(book.extras(kind), last.number(kind).value());
        }
        for (std::size_t w = 0; w < innings::kFallRows; ++w) {
            ASSERT_EQ(book.falls().at(w).total, last.ltotfall.at(w).value());
            ASSERT_EQ(book.falls().at(w).batsman, last.lnumfall.at(w).value());
        }
        ASSERT_EQ(book.falls().back().runs, last.lmtot.value());
    }
}

// Catches a setting that tells routine news it should hold back (wickets only tells no over's
// end), holds back a wicket, or ignores the speed where the speed is to decide.
TEST(Telling, eachSettingTellsWhatItSaysAtEverySpeed) {
    struct Case {
        innings::Telling telling;
        double balldelay;
        bool dot, overEnd, wicket; // whether each is told
    };
    const Case cases[] = {
        {innings::Telling::AsSpeed, 1.0, true, true, true},
        {innings::Telling::AsSpeed, 0.05, false, true, true},
        {innings::Telling::EveryBall, 0.05, true, true, true},
        {innings::Telling::Highlights, 2.0, false, true, true},
        {innings::Telling::WicketsOnly, 2.0, false, false, true},
    };
    innings::BallOutcome dot;
    dot.table = &innings::kRandomvar;
    dot.dotBall = &innings::kDotBall[0];
    innings::BallOutcome overEnd = dot;
    overEnd.overEnded = true;
    innings::BallOutcome wicket;
    wicket.table = &innings::kRandomvar;
    wicket.row = innings::kRandomvarRows.size() - 1;
    wicket.verdict = &innings::kVerdicts[2];
    wicket.dismissal = &innings::kDismissals[0];
    wicket.manOut = wicket.striker = 1;
    innings::Board board;
    board.lbatname = kNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(innings::tellingNotice(c.telling) + " at " + std::to_string(c.balldelay));
        EXPECT_EQ(!innings::toldNotice(dot, board, c.telling, c.balldelay).text.empty(), c.dot);
        EXPECT_EQ(!innings::toldNotice(overEnd, board, c.telling, c.balldelay).text.empty(),
                  c.overEnd);
        EXPECT_EQ(!innings::toldNotice(wicket, board, c.telling, c.balldelay).text.empty(),
                  c.wicket);
    }
    innings::Telling t = innings::Telling::AsSpeed;
    for (innings::Telling expected : {innings::Telling::EveryBall, innings::Telling::Highlights,
                                      innings::Telling::WicketsOnly, innings::Telling::AsSpeed}) {
        t = innings::nextTelling(t);
        EXPECT_EQ(t, expected);
    }
}

} // namespace
