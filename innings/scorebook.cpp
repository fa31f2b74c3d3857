/*
 * Turns each completed ball into a running record of the innings and answers spoken questions from
 * that record. `ballCompleted` does nearly all the writing: it updates the batsmen, extras,
 * partnership and total, then the fall of a wicket, then files the ball's entry and notes who is
 * on strike. The `...Words` methods only read that state and build sentences from it, so they can
 * be called at any time, before the first ball included. `balls_` doubles as the ball counter:
 * `lastBall`, the over summary and the run rate are all worked out from its size.
 */
#include "scorebook.h"

#include "ball_notice.h"
#include "innings.h"

#include <cstdio>

namespace innings {

namespace {

// The order is shared with `extras_`: `extraIndex` turns a position here into an index there, and
// `extrasWords` reads indexes 0 to 3 with fixed labels. Reordering one without the other would put
// runs under the wrong kind.
constexpr std::array<Field, 4> kExtraKinds{Field::labbyes, Field::lablegbyes, Field::labnoballs,
                                           Field::labwides};

std::size_t extraIndex(Field kind) {
    for (std::size_t i = 0; i < kExtraKinds.size(); ++i) {
        if (kExtraKinds.at(i) == kind) {
            return i;
        }
    }
    return kExtraKinds.size() - 1; // not reached: every extra is of one of the four kinds
}

std::string count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

std::string ballWords(BallRef at) {
    return "over " + std::to_string(at.over) + ", ball " + std::to_string(at.ball);
}

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') {
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
    return s;
}

std::string ordinal(int n) {
    // 11, 12 and 13 take "th" in spite of their last digit, so the last two digits are tested
    // first: 11 gives "11th", 21 gives "21st", 112 gives "112th".
    const int tens = n % 100;
    const int units = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : units == 1             ? "st"
                         : units == 2             ? "nd"
                         : units == 3             ? "rd"
                                                  : "th";
    return std::to_string(n) + suffix;
}

// A ball of an over told in brief: "dot", "4", "wide", "out".
std::string briefly(const BallOutcome& ball) {
    // Must come before the verdict test, which calls every verdict other than a dropped catch "not
    // out".
    if (ball.dismissal != nullptr) {
        return "out";
    }
    if (ball.verdict != nullptr) {
        return ball.verdict->verdict == Verdict::Dropped ? "dropped catch" : "not out";
    }
    if (ball.runs != nullptr) {
        return std::to_string(ball.runs->runs);
    }
    if (ball.extra != nullptr) {
        return std::string(ball.extra->said);
    }
    return "dot";
}

} // namespace

// The order of steps matters. The ball is added to `balls_` first, because `lastBall` counts it;
// the striker's figures and the total are updated before a wicket copies them into its `Fall`; and
// the old partnership gets this ball before a new one is pushed behind it.
void Scorebook::ballCompleted(const BallOutcome& ball, const Innings& innings) {
    const Board& board = innings.board();
    if (balls_.empty()) {
        names_ = board.lbatname;
        // The openers, 1 and 2, as every innings starts: the board already shows the new man
        // when the first ball takes a wicket.
        partnerships_.push_back({1, 2});
    }
    balls_.push_back(briefly(ball));
    total_ += ball.runsScored;
    const bool wide = ball.extra != nullptr && ball.extra->count == Field::labwides;
    const int faced = wide ? 0 : 1;
    Batting& striker = battingOf(ball.striker);
    striker.balls += faced;
    // Only runs off the bat go to the striker; extras reach the total and the partnership through
    // `runsScored`.
    striker.runs += ball.runs != nullptr ? ball.runs->runs : 0;
    if (ball.extra != nullptr) {
        extras_.at(extraIndex(ball.extra->count)) += ball.extra->runs;
    }
    Partnership& pair = partnerships_.back();
    pair.runs += ball.runsScored;
    pair.balls += faced;

    Entry entry{EntryKind::Ball, lastBall(), ballNotice(ball, board, Detail::EveryBall).text};
    if (ball.manOut != 0) {
        const Batting& out = batting(ball.manOut);
        falls_.push_back({static_cast<int>(falls_.size()) + 1, ball.manOut, ball.dismissal->said,
                          out.runs, out.balls, total_, entry.at});
        entry.wicket = falls_.back().wicket;
        allOut_ = ball.allOut;
        // After the last wicket no pair is added, so `partnerships_.back()` stays the one just
        // broken.
        if (!allOut_) {
            partnerships_.push_back({board.battext1.value(), board.battext2.value()});
        }
    }
    entries_.push_back(std::move(entry));
    // Read from the board as the ball left it, so a change of strike or a new man is already
    // included.
    const bool left = innings.bat1onstrike();
    striker_ = (left ? board.battext1 : board.battext2).value();
    other_ = (left ? board.battext2 : board.battext1).value();
}

void Scorebook::speedChosen(Speed item) {
    entries_.push_back({EntryKind::Speed, lastBall(), speedNotice(item)});
}

void Scorebook::answered(std::string text) {
    entries_.push_back({EntryKind::Answer, lastBall(), std::move(text)});
}

int Scorebook::extras(Field kind) const {
    return extras_.at(extraIndex(kind));
}

BallRef Scorebook::lastBall() const {
    const int n = ballsBowled();
    if (n == 0) {
        return {};
    }
    // Balls are counted from 0 for the division and from 1 in the result: the 6th ball is over 1,
    // ball 6, and the 7th is over 2, ball 1.
    return {(n - 1) / kBallsPerOver + 1, (n - 1) % kBallsPerOver + 1};
}

std::string Scorebook::name(int batsman) const {
    // Batting numbers start at 1; a number outside the side makes `at` throw.
    const std::string& name = names_.at(static_cast<std::size_t>(batsman - 1));
    return name.empty() ? "batsman " + std::to_string(batsman) : name;
}

std::string Scorebook::score() const {
    const int wickets = static_cast<int>(falls_.size());
    if (allOut_) {
        return "all out for " + std::to_string(total_);
    }
    return std::to_string(total_) + " for " + std::to_string(wickets);
}

std::string Scorebook::entryWords(std::size_t entry) const {
    const Entry& e = entries_.at(entry);
    if (e.kind == EntryKind::Ball) {
        return capitalised(ballWords(e.at)) + ": " + e.text;
    }
    // Over 0 is the default `BallRef` that `lastBall` returns while no ball has been bowled.
    return (e.at.over == 0 ? std::string("Before the first ball") : "After " + ballWords(e.at)) +
           ": " + e.text;
}

std::string Scorebook::fallWords(const Fall& fall) const {
    return "Wicket " + std::to_string(fall.wicket) + ": " + name(fall.batsman) + ' ' +
           std::string(fall.how) + " for " + std::to_string(fall.runs) + " off " +
           count(fall.balls, "ball", "balls") + ", " + std::to_string(fall.total) + " for " +
           std::to_string(fall.wicket) + ", " + ballWords(fall.at) + '.';
}

namespace {
constexpr std::string_view kNotStarted = "The innings has not started.";
}

std::string Scorebook::batsmenWords() const {
    if (balls_.empty()) {
        return std::string(kNotStarted);
    }
    const auto figures = [this](int batsman) {
        const Batting& b = batting(batsman);
        return name(batsman) + ", " + std::to_string(b.runs) + " off " +
               count(b.balls, "ball", "balls");
    };
    if (allOut_) {
        // The man out last was on strike: the other is the one not out.
        return "All out. " + figures(other_) + ", not out.";
    }
    return "On strike " + figures(striker_) + ". At the other end " + figures(other_) + '.';
}

std::string Scorebook::partnershipWords() const {
    if (balls_.empty()) {
        return std::string(kNotStarted);
    }
    const Partnership& p = partnerships_.back();
    // Each wicket but the last opens a new pair, so the count of pairs is the wicket they bat for:
    // after two wickets there are three pairs, and the third plays for the 3rd wicket.
    const int wicket = static_cast<int>(partnerships_.size());
    return std::string(allOut_ ? "Last partnership" : "Partnership") + " for the " +
           ordinal(wicket) + " wicket, " + name(p.first) + " and " + name(p.second) + ": " +
           count(p.runs, "run", "runs") + " off " + count(p.balls, "ball", "balls") + '.';
}

std::string Scorebook::overWords() const {
    if (balls_.empty()) {
        return std::string(kNotStarted);
    }
    // Between overs, the over just bowled.
    const int n = ballsBowled();
    // Index of the over's first ball. Subtracting 1 keeps a finished over current until the next
    // one starts: with 12 balls, 11 / 6 * 6 gives 6, the start of over 2, where 12 / 6 * 6 would
    // give 12 and an empty list.
    const int first = (n - 1) / kBallsPerOver * kBallsPerOver;
    const bool complete = n - first == kBallsPerOver;
    std::string s = "Over " + std::to_string(first / kBallsPerOver + 1) +
                    (complete || allOut_ ? ": " : " so far: ");
    for (int i = first; i < n; ++i) {
        s += balls_.at(static_cast<std::size_t>(i));
        s += i + 1 < n ? ", " : ".";
    }
    return s;
}

std::string Scorebook::fallOfWicketsWords() const {
    if (falls_.empty()) {
        return "No wicket has fallen.";
    }
    std::string s = "Fall of wickets: ";
    for (const Fall& f : falls_) {
        s += std::to_string(f.total) + " for " + std::to_string(f.wicket) + ", " + name(f.batsman) +
             ", " + ballWords(f.at);
        // The loop variable is a reference into `falls_`, so comparing addresses finds the last
        // element.
        s += &f == &falls_.back() ? "." : "; ";
    }
    return s;
}

std::string Scorebook::extrasWords() const {
    int sum = 0;
    for (int runs : extras_) {
        sum += runs;
    }
    return "Extras " + std::to_string(sum) + ": " + count(extras_[0], "bye", "byes") + ", " +
           count(extras_[1], "leg bye", "leg byes") + ", " +
           count(extras_[2], "no ball", "no balls") + ", " + count(extras_[3], "wide", "wides") +
           '.';
}

std::string Scorebook::totalWords() const {
    if (balls_.empty()) {
        return std::string(kNotStarted);
    }
    // At least 1 here, since the empty case has returned, so the rate never divides by zero. With
    // 45 runs off 40 balls the text says 6 overs and 4 balls, run rate 45 * 6 / 40 = 6.75.
    const int n = ballsBowled();
    const int overs = n / kBallsPerOver;
    const int balls = n % kBallsPerOver;
    std::array<char, 16> rate{};
    std::snprintf(rate.data(), rate.size(), "%.2f",
                  static_cast<double>(total_) * kBallsPerOver / n);
    // Capitalising changes only "all out for ..."; a score that starts with a digit passes through
    // as it is.
    return capitalised(score()) + " after " + count(overs, "over", "overs") +
           (balls > 0 ? " and " + count(balls, "ball", "balls") : std::string()) + ", run rate " +
           rate.data() + '.';
}

} // namespace innings
