// Whole innings checked ball by ball: seeded innings on the real random source with a player who
// presses speed keys and refuses to declare at random moments, and innings whose draws walk both
// ends of every range of every table. Each finds faults the scripted unit tests cannot reach:
// states that only arise deep in an innings, and off-by-one ranges anywhere in the tables.
#include "host/clock_folded_random.h"
#include "innings/innings.h"
#include "support/fake_host.h"
#include "support/invariants.h"
#include "support/replay_seed.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using innings::Answer;

constexpr std::uint64_t kDefaultInnings = 500;

// A scoreboard on the real random source, every fake wired up and the checker watching.
struct SeededGame {
    explicit SeededGame(std::uint64_t seed) : random(seed, clock) {}

    host::VirtualClock clock;
    host::ClockFoldedRandom random;
    host::VirtualLoop loop{clock};
    fakes::RecordingView view;
    fakes::RecordingBoxes boxes{loop};
    fakes::RecordingFlow flow;
    invariants::BallChecker checker;
    innings::Host host{&view, clock, loop, boxes, flow, flow, random};
    innings::Innings innings{host, &checker};

    [[nodiscard]] const innings::Board& board() const { return innings.board(); }
};

std::string failures(const std::vector<std::string>& found) {
    std::string text;
    for (std::size_t i = 0; i < found.size() && i < 20; ++i) {
        text += "  " + found[i] + "\n";
    }
    return text;
}

// One innings bowled on the real random source from `seed`. The same seed schedules what the
// player does: speed keys F1 to F5 and declarations refused from the button and the menu, at
// moments that fall inside pauses before balls and inside appeals alike.
void playSeededInnings(std::uint64_t seed) {
    SeededGame g(seed);
    std::mt19937_64 player(seed);
    std::uniform_real_distribution<double> when(0.0, 1500.0);
    std::uniform_int_distribution<int> what(0, 6);
    for (int k = 0; k < 40; ++k) {
        const int action = what(player);
        g.loop.at(fakes::seconds(when(player)), [&g, action] {
            switch (action) {
            case 5:
                g.innings.Command1_Click();
                break;
            case 6:
                g.innings.mnuFileDeclare_Click();
                break;
            default:
                g.innings.chooseSpeed(static_cast<innings::Speed>(action));
                break;
            }
        });
    }
    g.boxes.onShow = [&g](const innings::MessageBox& box) {
        // Every question but the last one is a declaration, refused; then play again.
        if (box.question == innings::Question::PlayAgain) {
            g.boxes.answers.push_front(Answer::Yes);
        }
    };
    g.innings.load({});
    g.innings.Command1_Click();
    g.loop.run();

    const std::string replay =
        "seed " + std::to_string(seed) +
        "; replay it alone with BAILSNAP_PROPERTY_SEED=" + std::to_string(seed) + " " +
        testing::internal::GetArgvs().front() + " --gtest_filter=InningsProperties.Seeded*\n";
    EXPECT_TRUE(g.checker.found().empty()) << replay << failures(g.checker.found());
    ASSERT_EQ(g.innings.wickets(), 10) << replay;
    EXPECT_EQ(g.flow.playAgainCount, 1) << replay;
    EXPECT_EQ(g.flow.endCount, 0) << replay;
    ASSERT_GE(g.boxes.shown.size(), 2U) << replay;
    const fakes::ShownBox& closed = g.boxes.shown[g.boxes.shown.size() - 2];
    EXPECT_EQ(closed.box.text, "Innings closed at " + g.board().Total.text() + " all out")
        << replay;
}

TEST(InningsProperties, SeededInningsKeepEveryInvariantAfterEveryBall) {
    const replay::Seed asked = replay::seedFromEnvironment("BAILSNAP_PROPERTY_SEED");
    ASSERT_TRUE(asked.refused.empty()) << asked.refused;
    if (asked.value) {
        playSeededInnings(*asked.value);
        return;
    }
    for (std::uint64_t seed = 1; seed <= kDefaultInnings && !HasFailure(); ++seed) {
        playSeededInnings(seed);
    }
}

// Catches a replay seed read as 0 or wrapped round from text that is no whole number (the
// seeded test would replay an innings nobody asked for), and an unset one taken for a seed.
TEST(InningsProperties, aReplaySeedThatIsNoWholeNumberIsRefused) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> seed;
        bool refused;
    } cases[] = {
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"0", 0, false},
        {"427", 427, false},
        {"18446744073709551615", UINT64_MAX, false},
        {"abc", std::nullopt, true},
        {"12x", std::nullopt, true},
        {"-1", std::nullopt, true},
        {" 7", std::nullopt, true},
        {"18446744073709551616", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "unset");
        const replay::Seed seed = replay::seedFrom("BAILSNAP_PROPERTY_SEED", c.text);
        EXPECT_EQ(seed.value, c.seed);
        EXPECT_EQ(seed.refused.empty(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(seed.refused.find(std::string("BAILSNAP_PROPERTY_SEED=") + c.text), 0U);
        }
    }
}

// The tables as the rules give them, kept apart from the engine's own: a draw's range, the
// table drawn from next (0 when the ball is decided), the commentary it leaves and what it
// scores. The last four columns say which extras count the runs go to, whether the strike
// changes, and for a dismissal the mode that goes to the scorecard.
enum class Count : std::uint8_t { None, Byes, LegByes, NoBalls, Wides };

struct Range {
    int low, high;
    int next;
    std::string_view text;
    int runs = 0;
    Count count = Count::None;
    bool swapsStrike = false;
    std::string_view howout = {};
};

constexpr int kDot = 175;
constexpr int kExtra = 115;
constexpr int kVerdict = 20;
constexpr int kMode = 960;

std::vector<Range> lowerOrder(int n) {
    return {{1, 350, kDot, ""},
            {351, 360, kExtra, ""},
            {361, 400, 0, "One run", 1, Count::None, true},
            {401, 420, 0, "Two runs", 2},
            {421, 430, kDot, ""}, // between two and three runs: played as a dot ball
            {431, 450, 0, "Three runs", 3, Count::None, true},
            {451, 485, 0, "Boundary", 4},
            {486, 490, 0, "Outa the ground - 6 runs", 6},
            {491, n, kVerdict, "BAILSNAP!!"}};
}

const std::map<int, std::vector<Range>>& tables() {
    static const std::map<int, std::vector<Range>> all{
        {498,
         {{1, 400, kDot, ""},
          {401, 410, kExtra, ""},
          {411, 440, 0, "One run", 1, Count::None, true},
          {441, 450, 0, "Two runs", 2},
          {451, 460, 0, "Three runs", 3, Count::None, true},
          {461, 485, 0, "Boundary", 4},
          {486, 487, 0, "Outa the ground - 6 runs", 6},
          {488, 498, kVerdict, "BAILSNAP!!"}}},
        {503, lowerOrder(503)},
        {520, lowerOrder(520)},
        {575, lowerOrder(575)},
        {kDot,
         {{1, 50, 0, "Ball through to keeper"},
          {51, 100, 0, "Forward defensive"},
          {101, 125, 0, "Well fielded!"},
          {126, 150, 0, "Defensive push"},
          {151, 175, 0, "No run"}}},
        {kExtra,
         {{1, 50, 0, "No Ball!", 1, Count::NoBalls},
          {51, 70, 0, "Wide", 1, Count::Wides},
          {71, 80, 0, "Bye", 1, Count::Byes, true},
          {81, 85, 0, "Four wides", 4, Count::Wides},
          {86, 90, 0, "Four byes", 4, Count::Byes},
          {91, 105, 0, "Leg Bye", 1, Count::LegByes, true},
          {106, 109, 0, "Two Leg Byes", 2, Count::LegByes},
          {110, 113, 0, "Three Leg Byes", 3, Count::LegByes, true},
          {114, 115, 0, "Four Leg Byes", 4, Count::LegByes}}},
        {kVerdict, {{1, 10, 0, "Not Out"}, {11, 11, 0, "Dropped catch"}, {12, 20, kMode, ""}}},
        {kMode,
         {{1, 600, 0, "CAUGHT", 0, Count::None, false, "Caught"},
          {601, 700, 0, "BOWLED", 0, Count::None, false, "Bowled"},
          {701, 800, 0, "L.B.W.", 0, Count::None, false, "L.B.W."},
          {801, 900, 0, "RUN OUT", 0, Count::None, false, "Run Out"},
          {901, 950, 0, "STUMPED", 0, Count::None, false, "Stumped"},
          {951, 958, 0, "HIT WICKET", 0, Count::None, false, "Hit Wicket"},
          {959, 959, 0, "HANDLED BALL", 0, Count::None, false, "Handled Ball"},
          {960, 960, 0, "HIT BALL TWICE", 0, Count::None, false, "Hit Ball Twice"}}},
    };
    return all;
}

int tableFor(int battingNumber) {
    return battingNumber <= 2 ? 498 : battingNumber <= 6 ? 503 : battingNumber <= 8 ? 520 : 575;
}

const Range* rangeOf(int n, int r) {
    for (const Range& range : tables().at(n)) {
        if (r >= range.low && r <= range.high) {
            return &range;
        }
    }
    return nullptr;
}

// Hands out, for each N, both ends of each of its ranges in turn, and notes what was drawn.
class BoundaryDraws final : public innings::RandomSource {
public:
    BoundaryDraws() {
        for (const auto& [n, rows] : tables()) {
            for (const Range& range : rows) {
                ends_[n].push_back(range.low);
                ends_[n].push_back(range.high);
            }
        }
    }
    int roll(int n) override {
        const auto found = ends_.find(n);
        if (found == ends_.end()) {
            ADD_FAILURE() << "roll(" << n << ") is no table's";
            return 1;
        }
        const std::vector<int>& ends = found->second;
        const int r = ends[next_[n]++ % ends.size()];
        drawn.insert({n, r});
        ball.emplace_back(n, r);
        return r;
    }
    [[nodiscard]] std::vector<std::pair<int, int>> missed() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& [n, ends] : ends_) {
            for (int r : ends) {
                if (drawn.count({n, r}) == 0) {
                    out.emplace_back(n, r);
                }
            }
        }
        return out;
    }

    std::set<std::pair<int, int>> drawn;
    std::vector<std::pair<int, int>> ball; // the draws of the ball in play

private:
    std::map<int, std::vector<int>> ends_;
    std::map<int, std::size_t> next_;
};

// Checks each ball against the tables above as well as the invariants.
class TableReferee final : public innings::BallObserver {
    using Counts = std::array<int, 5>; // by Count

    static Counts countsOf(const innings::Board& b) {
        return {0, b.labbyes.value(), b.lablegbyes.value(), b.labnoballs.value(),
                b.labwides.value()};
    }

    // What the draws of one ball should bring.
    struct Expected {
        int runs = 0;
        Counts counts{};
        bool swapsStrike = false;
        std::string_view text, howout;

        void add(const Range& range) {
            runs += range.runs;
            if (range.count != Count::None) {
                counts[static_cast<std::size_t>(range.count)] += range.runs;
            }
            swapsStrike = swapsStrike != range.swapsStrike;
            if (!range.text.empty()) {
                text = range.text;
            }
            if (!range.howout.empty()) {
                howout = range.howout;
            }
        }
    };

public:
    explicit TableReferee(BoundaryDraws& draws) : draws_(draws) {}

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& inn) override {
        checker.ballCompleted(ball, inn);
        Expected e;
        std::string drawsText;
        // The first draw is from the table for the batting number on strike as the ball began.
        int expectedN = tableFor(striker_);
        for (const auto& [n, r] : draws_.ball) {
            drawsText += " roll(" + std::to_string(n) + ")=" + std::to_string(r);
            EXPECT_EQ(n, expectedN) << "a draw from the wrong table:" << drawsText;
            const Range* range = rangeOf(n, r);
            if (range == nullptr) {
                continue;
            }
            e.add(*range);
            expectedN = range->next;
            if (expectedN == 0) {
                expectedN = -1; // the ball is decided: no further draw
            }
        }
        EXPECT_EQ(expectedN, -1) << "the ball ended before it was decided:" << drawsText;
        draws_.ball.clear();

        const innings::Board& b = inn.board();
        const bool closed = inn.wickets() == innings::kAllOut;
        const bool overEnded = !closed && inn.ballno() == innings::kBallsPerOver;
        const Counts now = countsOf(b);
        EXPECT_EQ(b.Total.value() - total_, e.runs) << drawsText;
        for (std::size_t k = 0; k < now.size(); ++k) {
            EXPECT_EQ(now[k] - counts_[k], e.counts[k]) << "extras count " << k << drawsText;
        }
        EXPECT_EQ(inn.wickets() - wickets_, e.howout.empty() ? 0 : 1) << drawsText;
        EXPECT_EQ(inn.bat1onstrike() != bat1onstrike_, e.swapsStrike != overEnded) << drawsText;
        if (!closed) {
            EXPECT_EQ(b.result, e.text) << drawsText;
        }
        if (!e.howout.empty()) {
            EXPECT_EQ(b.lmhowout, e.howout) << drawsText;
        }
        total_ = b.Total.value();
        counts_ = now;
        wickets_ = inn.wickets();
        bat1onstrike_ = inn.bat1onstrike();
        striker_ = (bat1onstrike_ ? b.battext1 : b.battext2).value();
    }

    invariants::BallChecker checker;

private:
    BoundaryDraws& draws_;
    int total_ = 0;
    Counts counts_{};
    int wickets_ = 0;
    bool bat1onstrike_ = true;
    int striker_ = 1;
};

TEST(InningsProperties, EveryRangeBoundaryOfEveryTablePlaysAsTheTablesSay) {
    BoundaryDraws draws;
    int innings = 0;
    // The tail's table is reached only late in an innings, so a few innings are needed before
    // both ends of all its ranges have come up.
    while (!draws.missed().empty() && innings < 100 && !HasFailure()) {
        ++innings;
        TableReferee referee(draws);
        host::VirtualClock clock;
        host::VirtualLoop loop{clock};
        fakes::RecordingView view;
        fakes::RecordingBoxes boxes{loop};
        boxes.answers = {Answer::Yes};
        fakes::RecordingFlow flow;
        innings::Innings game({&view, clock, loop, boxes, flow, flow, draws}, &referee);
        game.Command1_Click();
        loop.run();
        EXPECT_TRUE(referee.checker.found().empty()) << "innings " << innings << ":\n"
                                                     << failures(referee.checker.found());
        EXPECT_EQ(game.wickets(), 10);
    }
    std::string missed;
    for (const auto& [n, r] : draws.missed()) {
        missed += " roll(" + std::to_string(n) + ")=" + std::to_string(r);
    }
    EXPECT_TRUE(missed.empty()) << "never drawn after " << innings << " innings:" << missed;
}

} // namespace
