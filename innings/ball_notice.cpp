#include "ball_notice.h"

#include "innings.h"
#include "outcome_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <vector>

namespace innings {

namespace {

std::string sentence(std::string s) {
    if (!s.empty()) {
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        s += '.';
    }
    return s;
}

std::string score(int total, int wickets) {
    if (wickets >= kAllOut) {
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

// What the ball brought, in a commentator's words from its rows of the outcome tables; nothing
// before the first ball.
std::string_view ballWords(const BallOutcome& ball) {
    if (ball.appealPending()) {
        return "an appeal, the umpire is deciding";
    }
    if (ball.dismissal != nullptr) {
        return ball.dismissal->said;
    }
    if (ball.verdict != nullptr) {
        return ball.verdict->said;
    }
    if (ball.dotBall != nullptr) {
        return ball.dotBall->said;
    }
    if (ball.runs != nullptr) {
        return ball.runs->said;
    }
    return ball.extra != nullptr ? ball.extra->said : std::string_view();
}

std::string batsmanName(const Board& board, int number) {
    const std::string& name = board.lbatname.at(static_cast<std::size_t>(number - 1));
    return name.empty() ? "batsman " + std::to_string(number) : name;
}

// Who is out, how and for how many.
std::string wicketWords(const BallOutcome& ball, const Board& board) {
    return "out! " + batsmanName(board, ball.manOut) + ' ' + std::string(ball.dismissal->said) +
           " for " + std::to_string(ball.manOutRuns);
}

// "fifty", "a hundred", "150": a milestone as it is called for a batsman.
std::string milestoneWords(int m) {
    return m == 50 ? std::string("fifty") : m == 100 ? "a hundred" : std::to_string(m);
}

// Every multiple of fifty passed on the way from `was` to `now`.
template <typename Say> void passedFifties(int was, int now, Say say) {
    for (int m = (was / 50 + 1) * 50; m <= now; m += 50) {
        say(m);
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

Notice ballNotice(const BallOutcome& ball, const Board& board, Detail detail) {
    std::vector<std::string> parts;
    Notice notice;
    const int total = board.Total.value();
    const int wickets = board.twickets.value();
    const bool wicket = ball.dismissal != nullptr;
    const bool scored = ball.runsScored > 0;
    std::vector<std::string> brief;
    if (wicket) {
        const std::string out = wicketWords(ball, board);
        parts.push_back(out + ", " + score(total, wickets));
        brief.push_back(out);
        notice.rank = Rank::Highlight;
    } else if (detail == Detail::EveryBall) {
        std::string words(ballWords(ball));
        if (scored) {
            words += ", " + score(total, wickets);
        }
        parts.push_back(words);
    }
    // Only the striker scores off the bat, and the total grows by the ball's runs.
    std::vector<std::string> reached;
    if (ball.runs != nullptr) {
        passedFifties(ball.strikerRuns - ball.runs->runs, ball.strikerRuns, [&](int m) {
            reached.push_back(milestoneWords(m) + " for " + batsmanName(board, ball.striker));
        });
    }
    // The total's fifties stay in the brief: told with later news, they would be heard nowhere
    // else, and the latest news tells the total only as it stands then.
    passedFifties(total - ball.runsScored, total, [&](int m) {
        reached.push_back((m == 50 ? std::string("fifty") : std::to_string(m)) + " up");
    });
    brief.insert(brief.end(), reached.begin(), reached.end());
    if (!reached.empty()) {
        parts.insert(parts.end(), reached.begin(), reached.end());
        notice.rank = Rank::Highlight;
    }
    if (ball.overEnded) {
        // The score once in a notice is enough.
        const bool told = wicket || (detail == Detail::EveryBall && scored);
        parts.push_back(told ? "end of over " + board.overs.text()
                             : count(board.overs.value(), "over", "overs") + ", " +
                                   score(total, wickets));
        // Ball by ball, the over's end is one more short line; in highlights it gives way to
        // a wicket still being told.
        if (detail == Detail::Highlights) {
            notice.rank = std::max(notice.rank, Rank::Over);
        }
    }
    if (ball.allOut) {
        parts.push_back(buttonWords(""));
        notice.closes = true;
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
    const BallOutcome& ball = innings.ball();
    const std::string_view last = closed ? std::string_view("innings closed") : ballWords(ball);
    if (!last.empty()) {
        s += ' ' + sentence((ball.appealPending() ? "now " : "last ball ") + std::string(last));
    }
    return s;
}

} // namespace innings
