#include "ball_notice.h"

#include "innings.h"
#include "outcome_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <span>
#include <vector>

namespace innings {

namespace {

struct Words {
    std::string_view shown; // what the board shows
    std::string_view said;  // what a commentator says
};

// The runs, as a commentator calls them; dot balls and extras say what the board says.
constexpr std::array<Words, 5> kRunWords{{
    {kRun1.text, "one run"},
    {kRun2.text, "two runs"},
    {kRun3.text, "three runs"},
    {kRun4.text, "four runs"},
    {kRun6.text, "six"},
}};

// The modes of dismissal, row for row as the dismissal table's.
constexpr std::array<Words, kDismissals.size()> kHowOutWords{{
    {kDismissals[0].howout, "caught"},
    {kDismissals[1].howout, "bowled"},
    {kDismissals[2].howout, "leg before wicket"},
    {kDismissals[3].howout, "run out"},
    {kDismissals[4].howout, "stumped"},
    {kDismissals[5].howout, "out hit wicket"},
    {kDismissals[6].howout, "out handled the ball"},
    {kDismissals[7].howout, "out hit the ball twice"},
}};

std::string_view said(std::span<const Words> words, std::string_view shown) {
    const auto it = std::find_if(words.begin(), words.end(),
                                 [shown](const Words& w) { return w.shown == shown; });
    return it == words.end() ? std::string_view() : it->said;
}

// A board text read as words: lower case, without its exclamation marks.
std::string plain(std::string_view shown) {
    std::string s;
    for (char c : shown) {
        if (c != '!') {
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return s;
}

std::string sentence(std::string s) {
    if (!s.empty()) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        s += '.';
    }
    return s;
}

std::string score(int total, int wickets) {
    if (wickets >= kBatsmen - 1) {
        return "all out for " + std::to_string(total);
    }
    if (wickets == 0) {
        return std::to_string(total) + " without loss";
    }
    return std::to_string(total) + " for " + std::to_string(wickets);
}

std::string count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

bool isDotBall(std::string_view shown) {
    return std::any_of(kDotBall.begin(), kDotBall.end(),
                       [shown](const Commentary& c) { return c.text == shown; });
}

// What the commentary line says of a ball, in words; empty for a wicket or a blank line.
std::string ballWords(std::string_view shown) {
    if (const std::string_view runs = said(kRunWords, shown); !runs.empty()) {
        return std::string(runs);
    }
    if (shown == texts::notOut) {
        return "appeal turned down, not out";
    }
    if (shown == texts::dropped) {
        return "dropped catch";
    }
    if (shown == texts::appeal) {
        return "an appeal, the umpire is deciding";
    }
    if (isDotBall(shown)) {
        return plain(shown);
    }
    if (std::any_of(kExtras.begin(), kExtras.end(),
                    [shown](const ExtraRow& e) { return e.text == shown; })) {
        return plain(shown);
    }
    return {};
}

std::string batsmanName(const Board& board, int number) {
    const std::string& name = board.lbatname.at(static_cast<std::size_t>(number - 1));
    return name.empty() ? "batsman " + std::to_string(number) : name;
}

// The man this ball got out: the one scorecard row whose how-out it filled in.
int manOut(const Board& before, const Board& after) {
    for (int i = 0; i < kBatsmen; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (after.lbatho[u] != before.lbatho[u] && after.lbatho[u] == after.lmhowout) {
            return i + 1;
        }
    }
    return 0;
}

// Who is out, how and for how many.
std::string wicketWords(const Board& before, const Board& after) {
    const int out = manOut(before, after);
    std::string how(said(kHowOutWords, after.lmhowout));
    if (how.empty()) {
        how = "out";
    }
    const std::string who = out == 0 ? std::string("the batsman") : batsmanName(after, out);
    return "out! " + who + ' ' + how + " for " + after.lmtot.text();
}

// Fifties and hundreds of the batsman in one slot, while he stays in.
void milestones(const Board& before, const Board& after, Number Board::*number, Number Board::*runs,
                std::vector<std::string>& said) {
    if ((before.*number) != (after.*number)) {
        return;
    }
    const int was = (before.*runs).value();
    const int now = (after.*runs).value();
    for (int m = (was / 50 + 1) * 50; m <= now; m += 50) {
        const std::string who = batsmanName(after, (after.*number).value());
        said.push_back((m == 50    ? std::string("fifty")
                        : m == 100 ? "a hundred"
                                   : std::to_string(m)) +
                       " for " + who);
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) {
        if (!s.empty()) {
            s += ' ';
        }
        s += sentence(p);
    }
    return s;
}

std::string seconds(double s) {
    if (s == 1.0) {
        return "second";
    }
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), s).ptr;
    return std::string(digits.data(), end) + " seconds";
}

std::string buttonWords(std::string_view caption) {
    if (caption.empty()) {
        return "the innings is over";
    }
    return "the button now reads " + std::string(caption);
}

} // namespace

Detail detailFor(double balldelay) {
    return balldelay >= kPlayBallDelay ? Detail::EveryBall : Detail::Highlights;
}

Notice ballNotice(const Board& before, const Board& after, Detail detail) {
    std::vector<std::string> parts;
    Notice notice;
    const int total = after.Total.value();
    const int wickets = after.twickets.value();
    const bool wicket = wickets > before.twickets.value();
    std::vector<std::string> brief;
    if (wicket) {
        const std::string out = wicketWords(before, after);
        parts.push_back(out + ", " + score(total, wickets));
        brief.push_back(out);
        notice.rank = Rank::Highlight;
    } else if (detail == Detail::EveryBall) {
        std::string words = ballWords(after.result);
        if (total != before.Total.value()) {
            words += ", " + score(total, wickets);
        }
        parts.push_back(words);
    }
    std::vector<std::string> reached;
    milestones(before, after, &Board::battext1, &Board::bat1, reached);
    milestones(before, after, &Board::battext2, &Board::bat2, reached);
    brief.insert(brief.end(), reached.begin(), reached.end());
    // The total's fifties are left out of the brief: the latest news tells the total.
    for (int m = (before.Total.value() / 50 + 1) * 50; m <= total; m += 50) {
        reached.push_back((m == 50 ? std::string("fifty") : std::to_string(m)) + " up");
    }
    if (!reached.empty()) {
        parts.insert(parts.end(), reached.begin(), reached.end());
        notice.rank = Rank::Highlight;
    }
    if (after.overs.value() > before.overs.value() && wickets < kBatsmen - 1) {
        // The score once in a notice is enough.
        const bool scored =
            wicket || (detail == Detail::EveryBall && total != before.Total.value());
        parts.push_back(scored ? "end of over " + after.overs.text()
                               : count(after.overs.value(), "over", "overs") + ", " +
                                     score(total, wickets));
        // Ball by ball, the over's end is one more short line; in highlights it gives way to
        // a wicket still being told.
        if (detail == Detail::Highlights) {
            notice.rank = std::max(notice.rank, Rank::Over);
        }
    }
    if (after.Command1.empty()) {
        parts.push_back(buttonWords(after.Command1));
    }
    notice.text = joined(parts);
    notice.brief = joined(brief);
    return notice;
}

std::string appealNotice() {
    return "Appeal!";
}

std::string speedNotice(Speed item) {
    const SpeedSetting& setting = speedSetting(item);
    std::string name;
    std::copy_if(setting.caption.begin(), setting.caption.end(), std::back_inserter(name),
                 [](char c) { return c != '&'; });
    return "Speed: " + name + ", a ball every " + seconds(setting.balldelay) + '.';
}

std::string buttonNotice(std::string_view caption) {
    return sentence(buttonWords(caption));
}

std::string situationNotice(const Innings& innings) {
    const Board& board = innings.board();
    if (board.battext1.blank()) {
        return "The innings has not started. Press Play to start it.";
    }
    const bool closed = board.Command1.empty();
    // A key is read in a pause: before a ball, or during an appeal, so the ball under way is
    // not yet bowled; once the innings has closed, the last ball is.
    int overs = innings.oversdone();
    int balls = closed ? innings.ballno() : innings.ballno() - 1;
    if (balls == kBallsPerOver) {
        ++overs;
        balls = 0;
    }
    std::string s = sentence(score(board.Total.value(), board.twickets.value()) + " after " +
                             count(overs, "over", "overs") +
                             (balls > 0 ? " and " + count(balls, "ball", "balls") : ""));
    if (!closed) {
        const bool left = innings.bat1onstrike();
        const Number striker = left ? board.battext1 : board.battext2;
        const Number other = left ? board.battext2 : board.battext1;
        const Number strikerRuns = left ? board.bat1 : board.bat2;
        const Number otherRuns = left ? board.bat2 : board.bat1;
        s += ' ' + sentence("on strike " + batsmanName(board, striker.value()) + ", " +
                            std::to_string(strikerRuns.value()));
        s += ' ' + sentence("at the other end " + batsmanName(board, other.value()) + ", " +
                            std::to_string(otherRuns.value()));
    }
    const std::string last = board.result == texts::inningsClosed ? std::string("innings closed")
                                                                  : ballWords(board.result);
    if (!last.empty()) {
        s += ' ' + sentence((board.result == texts::appeal ? "now " : "last ball ") + last);
    } else if (!board.result.empty()) {
        s += ' ' + sentence("last ball " + plain(board.result));
    }
    return s;
}

} // namespace innings
