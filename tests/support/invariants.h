// What must hold of the scoreboard at the end of every ball, whatever was drawn and whatever the
// player pressed. Shared by the engine's property test, its fuzz target and the windows' tests;
// it needs the engine only, so any of them can use it. Checked at the moment a BallObserver is
// told: after the over's bookkeeping on a sixth ball, and at the tenth wicket once the innings
// has been closed on the board.
#pragma once

#include "innings/innings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace invariants {

namespace detail {

using innings::Board;
using innings::Colour;
using innings::Number;

inline std::string show(Number n) {
    return n.blank() ? std::string("blank") : n.text();
}

inline std::string show(std::string_view s) {
    return '"' + std::string(s) + '"';
}

inline std::size_t row(int battingNumber) {
    return static_cast<std::size_t>(battingNumber - 1);
}

inline bool isMode(std::string_view howout) {
    return std::any_of(innings::kDismissals.begin(), innings::kDismissals.end(),
                       [&](const innings::Dismissal& d) { return d.howout == howout; });
}

class Report {
public:
    explicit Report(std::vector<std::string>& out) : out_(out) {}
    // Notes `what` unless `holds`; `what` is built only on failure.
    template <typename What> void expect(bool holds, What what) {
        if (!holds) {
            out_.push_back(what());
        }
    }

private:
    std::vector<std::string>& out_;
};

// The batting numbers in the two places at the crease.
struct Crease {
    int first, second;
    int high() const { return std::max(first, second); }
    bool at(int n) const { return n == first || n == second; }
};

inline void checkExtras(const Board& b, Report& r) {
    const int counts =
        b.labbyes.value() + b.lablegbyes.value() + b.labnoballs.value() + b.labwides.value();
    r.expect(b.extras.value() == counts, [&] {
        return "extras " + show(b.extras) +
               " is not byes + leg byes + no balls + wides = " + std::to_string(counts);
    });
    for (Number n : {b.labbyes, b.lablegbyes, b.labnoballs, b.labwides}) {
        r.expect(!n.blank(), [] { return std::string("an extras count is blank after Play"); });
    }
    r.expect(b.Label26 == b.extras, [&] {
        return "scorecard extras Label26 " + show(b.Label26) + " differs from extras " +
               show(b.extras);
    });
    r.expect(!b.Label25.blank() && b.Label25 == b.Total, [&] {
        return "scorecard total Label25 " + show(b.Label25) + " differs from Total " +
               show(b.Total);
    });
}

inline void checkBatsmen(const innings::Innings& inn, const Board& b, const Crease& c, Report& r) {
    const int wickets = inn.wickets();
    const bool closed = wickets == innings::kAllOut;
    // The tenth man out keeps his box, so the scorecard accounts for nine at most.
    const int outByCard = std::min(wickets, innings::kFallRows);
    r.expect(c.high() - 2 == outByCard, [&] {
        return "batsmen " + std::to_string(c.first) + " and " + std::to_string(c.second) +
               " at the crease after " + std::to_string(wickets) + " wickets";
    });

    int runsOffTheBat = b.bat1.value() + b.bat2.value();
    for (int n = 1; n <= innings::kBatsmen; ++n) {
        const std::size_t i = row(n);
        const std::string who = "batsman " + std::to_string(n);
        if (n > c.high()) {
            r.expect(b.lbatho[i].empty() && b.lbatsco[i].blank() &&
                         b.Shape11[i] == innings::colours::grey,
                     [&] { return who + " is not in yet but his row is written"; });
        } else if (!c.at(n)) {
            runsOffTheBat += b.lbatsco[i].value();
            r.expect(isMode(b.lbatho[i]),
                     [&] { return who + " is out but reads " + show(b.lbatho[i]); });
            r.expect(b.Shape11[i] == innings::colours::grey,
                     [&] { return who + " is out but his row is not grey"; });
            r.expect(!b.lbatsco[i].blank(), [&] { return who + " is out with no runs shown"; });
        } else if (!closed) {
            r.expect(b.Shape11[i] == innings::colours::lightYellow,
                     [&] { return who + " is at the crease but his row is not light yellow"; });
            r.expect(b.lbatho[i] == innings::texts::notOut,
                     [&] { return who + " is at the crease but reads " + show(b.lbatho[i]); });
        } else {
            r.expect(b.Shape11[i] == innings::colours::grey,
                     [&] { return who + "'s row is not grey after the close"; });
        }
    }
    // The scorecard copies a batsman's runs before each ball, so it may lag his box, never lead.
    const auto lag = [&](int n, Number box) {
        r.expect(b.lbatsco[row(n)].value() <= box.value(), [&] {
            return "scorecard runs " + show(b.lbatsco[row(n)]) + " of batsman " +
                   std::to_string(n) + " ahead of his box " + show(box);
        });
    };
    lag(c.first, b.bat1);
    lag(c.second, b.bat2);

    const int sum = runsOffTheBat + b.extras.value();
    r.expect(b.Total.value() == sum, [&] {
        return "Total " + show(b.Total) +
               " is not the batsmen's runs plus extras = " + std::to_string(sum);
    });

    if (closed) {
        const int striker = inn.bat1onstrike() ? c.first : c.second;
        const int other = inn.bat1onstrike() ? c.second : c.first;
        r.expect(b.lbatho[row(striker)] == inn.howout(),
                 [&] { return "the tenth man out reads " + show(b.lbatho[row(striker)]); });
        r.expect(b.lbatho[row(other)] == innings::texts::notOut,
                 [&] { return "the not-out batsman reads " + show(b.lbatho[row(other)]); });
    }
}

inline void checkFallOfWickets(const innings::Innings& inn, const Board& b, const Crease& c,
                               Report& r) {
    const int wickets = inn.wickets();
    const int rows = std::min(wickets, innings::kFallRows);
    for (int k = 0; k < innings::kFallRows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::string which = "fall of wicket " + std::to_string(k + 1);
        if (k >= rows) {
            r.expect(b.lnumfall[i].blank() && b.ltotfall[i].blank(),
                     [&] { return which + " is written before it fell"; });
            continue;
        }
        const int n = b.lnumfall[i].value();
        r.expect(n >= 1 && n < c.high() && !c.at(n),
                 [&] { return which + " names batsman " + show(b.lnumfall[i]); });
        r.expect(!b.ltotfall[i].blank() && b.ltotfall[i].value() <= b.Total.value(),
                 [&] { return which + " at " + show(b.ltotfall[i]) + " of " + show(b.Total); });
        if (k > 0) {
            r.expect(b.ltotfall[i].value() >= b.ltotfall[i - 1].value(), [&] {
                return which + " at " + show(b.ltotfall[i]) + " is lower than the one before";
            });
            r.expect(std::none_of(b.lnumfall.begin(), b.lnumfall.begin() + k,
                                  [&](Number m) { return m.value() == n; }),
                     [&] { return which + " names a batsman already out"; });
        }
    }

    if (wickets == 0) {
        r.expect(b.fell.blank() && b.lmtot.blank() && b.lmhowout.empty(),
                 [] { return std::string("the last-man panel is written before a wicket"); });
        return;
    }
    r.expect(b.lmhowout == inn.howout() && isMode(b.lmhowout),
             [&] { return "last man out reads " + show(b.lmhowout); });
    if (wickets < innings::kAllOut) {
        const auto last = static_cast<std::size_t>(wickets - 1);
        const std::size_t man = row(b.lnumfall[last].value());
        r.expect(b.fell == b.ltotfall[last], [&] {
            return "fell " + show(b.fell) + " differs from the last fall " + show(b.ltotfall[last]);
        });
        if (man < innings::kBatsmen) {
            r.expect(b.lmtot == b.lbatsco[man] && b.lmhowout == b.lbatho[man], [&] {
                return "last-man panel " + show(b.lmtot) + " " + show(b.lmhowout) +
                       " differs from his scorecard row";
            });
        }
    } else {
        // The innings closes straight after the ball that brought the tenth wicket, which
        // scored nothing.
        r.expect(b.fell == b.Total,
                 [&] { return "fell " + show(b.fell) + " differs from Total at the close"; });
        const Number strikerRuns = inn.bat1onstrike() ? b.bat1 : b.bat2;
        r.expect(b.lmtot == strikerRuns,
                 [&] { return "lmtot " + show(b.lmtot) + " is not the tenth man's runs"; });
    }
}

inline void checkOverAndLights(const innings::Innings& inn, const Board& b, Report& r) {
    const int overs = inn.oversdone();
    r.expect(overs == 0 ? b.overs.blank() : b.overs == Number(overs), [&] {
        return "overs " + show(b.overs) + " after " + std::to_string(overs) + " completed overs";
    });
    const int ballno = inn.ballno();
    r.expect(ballno >= 1 && ballno <= innings::kBallsPerOver,
             [&] { return "ballno " + std::to_string(ballno); });

    const bool closed = inn.wickets() == innings::kAllOut;
    for (int k = 0; k < innings::kBallsPerOver; ++k) {
        const auto i = static_cast<std::size_t>(k);
        r.expect(b.ballbutVisible[i] == !closed,
                 [&] { return "ball circle " + std::to_string(k + 1) + " shown wrongly"; });
        // After a sixth ball the over is counted and every circle is black again.
        const bool bowled = ballno < innings::kBallsPerOver && k < ballno;
        const Colour expected = bowled ? innings::colours::red : innings::colours::black;
        r.expect(closed || b.ballbut[i] == expected, [&] {
            return "ball circle " + std::to_string(k + 1) + " has the wrong fill after ball " +
                   std::to_string(ballno);
        });
    }

    // Neither light before the first change of strike, then exactly the striker's.
    const bool lightsHold = inn.bat1onstrike() ? !b.slight2 : (b.slight2 && !b.slight1);
    r.expect(lightsHold, [&] {
        return std::string("strike lights ") + (b.slight1 ? "on" : "off") + "/" +
               (b.slight2 ? "on" : "off") + " with place " + (inn.bat1onstrike() ? "1" : "2") +
               " on strike";
    });

    const bool appealOut = b.resultBack == innings::colours::red;
    r.expect((b.resultBack == innings::colours::black || b.resultBack == innings::colours::green ||
              appealOut) &&
                 b.resultFore == (appealOut ? innings::colours::white : innings::colours::yellow),
             [] { return std::string("the commentary has colours no ball gives it"); });
    r.expect(!b.result.empty(), [] { return std::string("the commentary is empty"); });
    r.expect(closed ? b.Command1.empty() && b.result == innings::texts::inningsClosed
                    : b.Command1 == innings::texts::declare || b.Command1 == innings::texts::stop,
             [&] { return "Command1 reads " + show(b.Command1); });
}

} // namespace detail

// Everything that is wrong with the innings and its board at the end of a ball; empty when every
// invariant holds.
inline std::vector<std::string> violations(const innings::Innings& inn) {
    std::vector<std::string> out;
    detail::Report r(out);
    const innings::Board& b = inn.board();

    const int wickets = inn.wickets();
    r.expect(wickets >= 0 && wickets <= innings::kAllOut && b.twickets == innings::Number(wickets),
             [&] {
                 return "twickets " + detail::show(b.twickets) + " with " +
                        std::to_string(wickets) + " wickets";
             });
    detail::checkExtras(b, r);

    const detail::Crease crease{b.battext1.value(), b.battext2.value()};
    const auto valid = [](int n) { return n >= 1 && n <= innings::kBatsmen; };
    r.expect(valid(crease.first) && valid(crease.second) && crease.first != crease.second, [&] {
        return "battext1 " + detail::show(b.battext1) + " and battext2 " + detail::show(b.battext2);
    });
    if (valid(crease.first) && valid(crease.second) && wickets >= 0 &&
        wickets <= innings::kAllOut) {
        detail::checkBatsmen(inn, b, crease, r);
        detail::checkFallOfWickets(inn, b, crease, r);
    }
    detail::checkOverAndLights(inn, b, r);
    return out;
}

namespace detail {

// What the ball's outcome says against what the ball did to the board: the rows it names belong
// to their tables and agree with the commentary shown; the runs, the wicket, the man out and the
// over's end are the board's own.
inline void checkOutcome(const innings::BallOutcome& ball, const innings::Innings& inn, int runs,
                         int fallen, bool overEnded, Report& r) {
    const Board& b = inn.board();
    const bool tabled = std::any_of(innings::kBallTables.begin(), innings::kBallTables.end(),
                                    [&](const innings::BallTable* t) { return t == ball.table; });
    if (!tabled || ball.row >= ball.table->rows.size()) {
        r.expect(false, [] { return std::string("the outcome names no row of a ball table"); });
        return;
    }
    const innings::Ball kind = ball.kind();
    const bool appeal = kind == innings::Ball::Appeal;
    const bool decided = ball.verdict != nullptr;
    const bool out = decided && ball.verdict->verdict == innings::Verdict::Out;
    const bool runsBall = !appeal && kind != innings::Ball::Dot && kind != innings::Ball::Extra;
    r.expect((ball.dotBall != nullptr) == (kind == innings::Ball::Dot) &&
                 (ball.extra != nullptr) == (kind == innings::Ball::Extra) &&
                 (ball.runs != nullptr) == runsBall && decided == appeal &&
                 (ball.dismissal != nullptr) == out,
             [] { return std::string("the outcome's parts do not fit the row its draw chose"); });
    // The board shows what the outcome names, until the close replaces it.
    std::string_view shown;
    if (ball.dismissal != nullptr) {
        shown = ball.dismissal->shout;
    } else if (decided) {
        shown = ball.verdict->text;
    } else if (ball.dotBall != nullptr) {
        shown = ball.dotBall->text;
    } else if (ball.runs != nullptr) {
        shown = ball.runs->text;
    } else if (ball.extra != nullptr) {
        shown = ball.extra->text;
    }
    r.expect(ball.allOut || b.result == shown, [&] {
        return "the outcome names " + show(shown) + " but the board shows " + show(b.result);
    });
    r.expect(ball.runsScored == runs, [&] {
        return "the outcome scored " + std::to_string(ball.runsScored) + " of the ball's " +
               std::to_string(runs);
    });
    r.expect((ball.manOut != 0) == (fallen == 1) && (ball.dismissal != nullptr) == (fallen == 1),
             [] { return std::string("the outcome's wicket is not the board's"); });
    if (ball.dismissal != nullptr && ball.manOut >= 1 && ball.manOut <= innings::kBatsmen) {
        r.expect(b.lbatho[row(ball.manOut)] == ball.dismissal->howout &&
                     b.lmtot == Number(ball.manOutRuns) && ball.manOut == ball.striker,
                 [&] {
                     return "the outcome's man out " + std::to_string(ball.manOut) +
                            " is not the scorecard's";
                 });
    }
    if (ball.dismissal == nullptr) {
        const Number strikerRuns = b.battext1 == Number(ball.striker)   ? b.bat1
                                   : b.battext2 == Number(ball.striker) ? b.bat2
                                                                        : Number();
        r.expect(strikerRuns == Number(ball.strikerRuns), [&] {
            return "the outcome gives the striker " + std::to_string(ball.strikerRuns) +
                   ", his box shows " + show(strikerRuns);
        });
    }
    r.expect(ball.overEnded == overEnded && ball.allOut == (inn.wickets() == innings::kAllOut),
             [] { return std::string("the outcome's over or close is not the board's"); });
}

} // namespace detail

// Watches an innings ball by ball: the board's invariants after every ball, what may change
// from one ball to the next (runs only grow, and by six at most; a wicket scores nothing; a
// fall-of-wickets row once written stays; once a strike light is on, one stays on), and that the
// outcome the engine tells of the ball is what the ball did. One per innings.
class BallChecker final : public innings::BallObserver {
public:
    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& inn) override {

        ++balls_;
        std::vector<std::string> found = violations(inn);
        detail::Report r(found);
        const innings::Board& b = inn.board();
        const int runs = b.Total.value() - total_;
        const int fallen = inn.wickets() - wickets_;
        r.expect(runs >= 0 && runs <= 6,
                 [&] { return "the ball added " + std::to_string(runs) + " runs"; });
        r.expect(fallen == 0 || (fallen == 1 && runs == 0), [&] {
            return std::to_string(fallen) + " wickets fell for " + std::to_string(runs);
        });
        const bool overEnded =
            inn.ballno() == innings::kBallsPerOver && inn.wickets() < innings::kAllOut;
        r.expect(inn.oversdone() - overs_ == (overEnded ? 1 : 0),
                 [] { return std::string("the over count moved off the over's end"); });
        detail::checkOutcome(ball, inn, runs, fallen, overEnded, r);
        for (std::size_t i = 0; i < b.ltotfall.size(); ++i) {
            r.expect(ltotfall_[i].blank() ||
                         (ltotfall_[i] == b.ltotfall[i] && lnumfall_[i] == b.lnumfall[i]),
                     [&] { return "fall of wicket " + std::to_string(i + 1) + " changed"; });
        }
        r.expect(!lightOn_ || b.slight1 || b.slight2,
                 [] { return std::string("both strike lights went out"); });

        // At the end of a sixth ball the over has already been counted.
        const int over = inn.oversdone() + (overEnded ? 0 : 1);
        const std::string at = "ball " + std::to_string(balls_) + " (over " + std::to_string(over) +
                               ", ball " + std::to_string(inn.ballno()) + "): ";
        for (std::string& v : found) {
            found_.push_back(at + v);
        }
        total_ = b.Total.value();
        wickets_ = inn.wickets();
        overs_ = inn.oversdone();
        ltotfall_ = b.ltotfall;
        lnumfall_ = b.lnumfall;
        lightOn_ = b.slight1 || b.slight2;
    }

    [[nodiscard]] const std::vector<std::string>& found() const { return found_; }
    [[nodiscard]] int balls() const { return balls_; }

private:
    std::vector<std::string> found_;
    int balls_ = 0;
    // As the previous ball left them; Play starts from 0 for 0.
    int total_ = 0;
    int wickets_ = 0;
    int overs_ = 0;
    std::array<innings::Number, innings::kFallRows> ltotfall_{};
    std::array<innings::Number, innings::kFallRows> lnumfall_{};
    bool lightOn_ = false;
};

} // namespace invariants
