// What the announcer gives a voice, and when: routine news only while it is fresh and never
// behind other speech, important news in order and once, several together, and the player's
// questions ahead of routine news. The voice is a fake that speaks as the speech server does
// (a routine utterance is dropped while anything is said; others queue) at a set pace.
#include "innings/ball_notice.h"
#include "innings/innings.h"
#include "innings/plan.h"
#include "speech/announcer.h"

#include <QRegularExpression>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;
using innings::Clock;
using innings::Rank;
using plan::Ball;
using plan::Step;
using speech::Urgency;

class SetClock final : public Clock {
public:
    Time now() override { return now_; }
    Time now_{};
};

struct Heard {
    QString text;
    Urgency urgency;
    Clock::Time began;
    bool hurried = false;
};

// Says each utterance for `perWord` a word; what it has begun is heard. Like a server, it tells
// what has begun and ended as the time passes, never from inside say().
class PacedVoice final : public speech::Voice {
public:
    PacedVoice(SetClock& clock, Clock::Time perWord) : clock_(clock), perWord_(perWord) {}

    int say(const QString& text, Urgency urgency) override {
        const int id = ++lastId_;
        if (urgency == Urgency::Routine && (speaking_ != 0 || !queued_.empty())) {
            cut_.push_back(id);
            return id;
        }
        if (urgency == Urgency::Answer) {
            // Ahead of what waits, cutting short what is said.
            queued_.push_front({id, text, urgency, hurried_});
            stop();
        } else {
            queued_.push_back({id, text, urgency, hurried_});
        }
        if (speaking_ == 0) {
            begin();
        }
        return id;
    }
    void hurry(bool faster) override { hurried_ = faster; }
    void stop() override {
        if (speaking_ != 0) {
            cut_.push_back(speaking_);
            speaking_ = 0;
            if (!queued_.empty()) {
                begin();
            }
        }
    }

    // Lets the time pass to `t`, telling the announcer of each utterance over on the way.
    void passTo(Clock::Time t) {
        for (;;) {
            tellOver();
            if (speaking_ == 0 || endsAt_ > t) {
                break;
            }
            clock_.now_ = endsAt_;
            over_.push_back(speaking_);
            speaking_ = 0;
            if (!queued_.empty()) {
                begin();
            }
        }
        clock_.now_ = std::max(clock_.now_, t);
        tellOver();
    }
    void tellOver() {
        while (!begun_.empty()) {
            const int id = begun_.front();
            begun_.pop_front();
            Q_EMIT began(id);
        }
        while (!cut_.empty() || !over_.empty()) {
            const bool whole = cut_.empty();
            auto& from = whole ? over_ : cut_;
            const int id = from.front();
            from.pop_front();
            Q_EMIT ended(id, whole);
        }
    }

    std::vector<Heard> heard;

private:
    struct Utterance {
        int id;
        QString text;
        Urgency urgency;
        bool hurried;
    };
    void begin() {
        const Utterance u = queued_.front();
        queued_.pop_front();
        speaking_ = u.id;
        heard.push_back({u.text, u.urgency, clock_.now_, u.hurried});
        begun_.push_back(u.id);
        // Hurried, at about 235 words a minute for 175.
        const Clock::Time perWord = u.hurried ? perWord_ * 3 / 4 : perWord_;
        endsAt_ = clock_.now_ + perWord * (u.text.count(u' ') + 1);
    }

    SetClock& clock_;
    Clock::Time perWord_;
    int lastId_ = 0;
    int speaking_ = 0;
    bool hurried_ = false;
    Clock::Time endsAt_{};
    std::deque<Utterance> queued_;
    std::deque<int> begun_, cut_, over_; // begun; dropped or cut; said to the end
};

class Pacing : public ::testing::Test {
protected:
    SetClock clock;
    PacedVoice voice{clock, 300ms};
    speech::Announcer announcer{voice, &clock};

    QStringList heard() const {
        QStringList said;
        for (const Heard& h : voice.heard) {
            said.push_back(h.text);
        }
        return said;
    }
};

// Catches routine news queued behind other speech (heard late) or cut off by the next ball:
// it waits at most while it is fresh, the newest replacing what was not said.
TEST_F(Pacing, routineNewsWaitsForNothingAndTheNewestReplacesWhatIsUnsaid) {
    announcer.announce(QStringLiteral("One run, 1 without loss."), Rank::Ball); // 1.5 s
    voice.passTo(1s);
    announcer.announce(QStringLiteral("Two runs, 3 without loss."), Rank::Ball);
    voice.passTo(1200ms);
    announcer.announce(QStringLiteral("Four runs, 7 without loss."), Rank::Ball);
    voice.passTo(4s);
    announcer.announce(QStringLiteral("A long routine line of ten words to say here."));
    voice.passTo(5s);
    announcer.announce(QStringLiteral("Stale."), Rank::Over); // still unsaid 1.5 s on: dropped
    voice.passTo(8s);
    EXPECT_EQ(heard(),
              (QStringList{QStringLiteral("One run, 1 without loss."),
                           QStringLiteral("Four runs, 7 without loss."),
                           QStringLiteral("A long routine line of ten words to say here.")}));
    EXPECT_EQ(voice.heard[1].began, 1500ms);
}

// Catches a wicket lost behind routine news, told twice, or told out of order, and a backlog of
// wickets told in full one behind another: important news cuts routine news short, and what
// comes while it is said is said next, together, once, the latest in full and the rest in brief.
TEST_F(Pacing, importantNewsIsSaidInOrderOnceAndCloseOnesTogether) {
    const auto wicket = [](const char* who, int total, int wickets) {
        const std::string out = std::string("Out! ") + who + " bowled for 0";
        return innings::Notice{out + ", " + std::to_string(total) + " for " +
                                   std::to_string(wickets) + '.',
                               Rank::Highlight, out + '.'};
    };
    announcer.announce(QStringLiteral("Dot ball, a long line of routine news."), Rank::Ball);
    voice.passTo(200ms);
    announcer.announce(wicket("A", 3, 1));
    voice.passTo(300ms);
    announcer.announce(wicket("B", 3, 2));
    announcer.announce(QStringLiteral("One run, 4 for 2."), Rank::Ball);
    announcer.announce(wicket("C", 4, 3));
    announcer.announce(wicket("D", 4, 4));
    voice.passTo(20s);
    EXPECT_EQ(heard(),
              (QStringList{QStringLiteral("Dot ball, a long line of routine news."),
                           QStringLiteral("Out! A bowled for 0, 3 for 1."),
                           QStringLiteral("Out! B bowled for 0. Out! C bowled for 0. Out! D "
                                          "bowled for 0, 4 for 4.")}));
    EXPECT_EQ(voice.heard[1].began, 200ms);
}

// Catches the situation key answered behind other speech, twice for two presses, or the
// wicket it cut short lost.
TEST_F(Pacing, theSituationComesAheadOfRoutineNewsAndOnceHoweverOftenAsked) {
    const QString situation = QStringLiteral("12 for 1 after 3 overs.");
    const QString speed = QStringLiteral("Speed: Normal, a ball every second.");
    announcer.announce(QStringLiteral("Dot ball, a long line of routine news."), Rank::Ball);
    voice.passTo(100ms);
    announcer.answer(situation);
    announcer.answer(situation);
    announcer.announce(QStringLiteral("One run, 13 for 1."), Rank::Ball);
    voice.passTo(10s);
    announcer.answer(situation);
    voice.passTo(10500ms);
    announcer.answer(speed);
    voice.passTo(20s);
    const QString wicket = QStringLiteral("Out! A bowled for 1, 12 for 2.");
    announcer.announce(wicket, Rank::Highlight);
    voice.passTo(20500ms);
    announcer.answer(situation); // the wicket is cut short and told again after it
    voice.passTo(30s);
    EXPECT_EQ(heard(), (QStringList{QStringLiteral("Dot ball, a long line of routine news."),
                                    situation, situation, speed, wicket, situation, wicket}));
    EXPECT_EQ(voice.heard[1].began, 100ms);
    EXPECT_EQ(voice.heard[3].began, 10500ms);
    EXPECT_EQ(voice.heard[5].began, 20500ms);
}

// Catches the announcer stopping again what it has already stopped and not yet been told the end
// of: the voice, which has begun the news in its place, would cut the news instead. At the close
// the news cuts the routine news, and the box's question, which follows the news, cuts it again.
TEST_F(Pacing, whatIsStoppedOnceIsNotStoppedAgainInPlaceOfWhatFollows) {
    const QString run = QStringLiteral("Dot ball, a long line of routine news.");
    const QString out = QStringLiteral("Out! A bowled for 6, all out for 158.");
    const QString box = QStringLiteral("Innings closed at 158 all out.");
    announcer.announce(run, Rank::Ball);
    voice.passTo(100ms);
    announcer.announce(out, Rank::Highlight);
    announcer.question(box);
    voice.passTo(30s);
    EXPECT_EQ(heard(), (QStringList{run, out, box}));
}

// Catches a wicket held back behind answers: pressed again and again, the keys cut what is
// said, but the wicket begins within its due time of its ball and is not cut once it has
// waited; what was asked meanwhile follows it.
TEST_F(Pacing, aWicketWaitsBehindAnswersNoLongerThanItsDue) {
    const QString wicket = QStringLiteral("Out! A bowled for 1, 12 for 2.");
    announcer.announce(wicket, Rank::Highlight);
    const QStringList keys{QStringLiteral("12 for 2 after 3 overs, a long situation to say."),
                           QStringLiteral("Speed: Very Fast, a ball every 0.1 seconds."),
                           QStringLiteral("12 for 2 after 3 overs and 1 ball, said again."),
                           QStringLiteral("Speed: Super Fast, a ball every 0.05 seconds.")};
    Clock::Time at = 100ms;
    for (const QString& key : keys) {
        voice.passTo(at);
        announcer.answer(key);
        // The play goes on: a dot ball every tenth of a second, as at Super Fast.
        for (int ball = 0; ball < 7; ++ball) {
            at += 100ms;
            voice.passTo(at);
            announcer.announce(QStringLiteral("Dot ball."), Rank::Ball);
        }
    }
    voice.passTo(30s);
    const auto said = std::find_if(voice.heard.rbegin(), voice.heard.rend(),
                                   [&](const Heard& h) { return h.text == wicket; });
    ASSERT_NE(said, voice.heard.rend()) << heard().join(u'|').toStdString();
    EXPECT_LE(said->began, speech::kImportantDue + 100ms);
    // Heard to its end, hurried since it waited: the next begins after its eight words.
    const auto after = said.base();
    ASSERT_NE(after, voice.heard.end());
    EXPECT_GE(after->began - said->began, 225ms * 8) << heard().join(u'|').toStdString();
    EXPECT_EQ(voice.heard.back().text, keys.back());
}

// Catches the situation key pressed twice said twice when a ball between changed its words,
// and a question asked again after another one, or a second later, not answered.
TEST_F(Pacing, theSameKeyTwiceWithinASecondIsAnsweredOnce) {
    const auto situation = [](int total) {
        return QStringLiteral("%1 for 1 after 3 overs.").arg(total);
    };
    const QString speed = QStringLiteral("Speed: Normal, a ball every second.");
    constexpr int key = 9;
    announcer.answer(situation(12), key);
    voice.passTo(150ms);
    announcer.answer(situation(13), key); // a ball fell between: said once
    voice.passTo(5s);
    announcer.answer(situation(14), key);
    voice.passTo(5200ms);
    announcer.answer(speed);
    voice.passTo(5400ms);
    announcer.answer(situation(15), key); // something else was asked between
    voice.passTo(20s);
    EXPECT_EQ(heard(), (QStringList{situation(12), situation(14), speed, situation(15)}));
}

// Catches an announcer deaf to the speed: while the play is too quick to tell ball by ball its
// news is said faster than the player's rate, and at a ball a second a lone wicket at it; an
// answer never is.
TEST_F(Pacing, newsIsHurriedOnlyWhileThePlayIsQuick) {
    const struct {
        bool brisk;
        bool hurried;
    } paces[] = {{true, true}, {false, false}};
    Clock::Time at{};
    for (const auto& pace : paces) {
        announcer.setBrisk(pace.brisk);
        at += 10s;
        voice.passTo(at);
        announcer.announce(QStringLiteral("Out! A bowled for 3, 40 for 1."), Rank::Highlight);
        at += 10s;
        voice.passTo(at);
        announcer.answer(QStringLiteral("40 for 1 after 7 overs %1.").arg(pace.brisk));
        voice.passTo(at + 10s);
        ASSERT_GE(voice.heard.size(), 2U);
        EXPECT_EQ(voice.heard.rbegin()[1].hurried, pace.hurried) << pace.brisk;
        EXPECT_FALSE(voice.heard.back().hurried) << "an answer";
    }
}

struct InningsCase {
    const char* what;
    std::optional<innings::Speed> speed; // none: the pace every innings starts at
    Clock::Time perWord;                 // the voice's pace: about 200 and 130 words a minute
};

class PlannedPacing : public ::testing::TestWithParam<InningsCase> {};

// Catches a backlog at any speed or rate, and a wicket lost, repeated or out of order: every
// ball of an innings of runs and ten wickets goes to the announcer as the game gives it.
TEST_P(PlannedPacing, everyWicketIsHeardOnceAndNothingIsHeardLate) {
    const InningsCase& c = GetParam();
    plan::PlannedInnings p;
    std::vector<Step> steps;
    for (int w = 0; w < innings::kAllOut; ++w) {
        steps = steps + plan::repeat(Ball::One, 7) + plan::repeat(Ball::Four, 3) +
                plan::repeat(Ball::Dot, 12) + std::vector<Step>{{Ball::Out, 1 + w % 5}};
    }
    p.steps = steps;
    bool chosen = false;
    p.stopWhen = [&] {
        if (!chosen && c.speed) {
            chosen = true;
            p.innings.chooseSpeed(*c.speed);
        }
        return false;
    };
    p.innings.load({"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11"});
    p.play();
    ASSERT_EQ(p.last().wickets, innings::kBatsmen - 1);

    SetClock clock;
    PacedVoice voice(clock, c.perWord);
    speech::Announcer announcer(voice, &clock);
    const double balldelay = c.speed ? innings::speedSetting(*c.speed).balldelay : 1.0;
    // Who, how and for how many: with the score, or in brief when told with later news.
    const QRegularExpression wicket(QStringLiteral(R"(Out! \S+ [a-z ]+ for \d+)"));
    const auto wickets = [&wicket](const QString& text, std::vector<std::string>& into) {
        for (auto it = wicket.globalMatch(text); it.hasNext();) {
            into.push_back(it.next().captured().toStdString());
        }
    };
    std::vector<std::string> fell;
    std::multimap<QString, Clock::Time> bowled; // each notice, by the time of its ball
    for (const plan::Snapshot& ball : p.balls) {
        voice.passTo(ball.at);
        const innings::Notice n =
            innings::ballNotice(ball.ball, ball.board, innings::detailFor(balldelay));
        const QString text = QString::fromStdString(n.text);
        wickets(text, fell);
        bowled.emplace(text, ball.at);
        announcer.setBrisk(innings::detailFor(balldelay) == innings::Detail::Highlights);
        announcer.announce(n);
    }
    voice.passTo(p.last().at + 60s);

    std::vector<std::string> heardFall;
    for (const Heard& h : voice.heard) {
        wickets(h.text, heardFall);
        if (h.urgency == Urgency::Routine) {
            // The latest ball of these words before they were heard.
            std::optional<Clock::Time> ballAt;
            for (auto [it, end] = bowled.equal_range(h.text); it != end; ++it) {
                if (it->second <= h.began) {
                    ballAt = it->second;
                }
            }
            ASSERT_TRUE(ballAt) << h.text.toStdString();
            EXPECT_LE(h.began - *ballAt, 2s) << h.text.toStdString();
        }
    }
    ASSERT_EQ(fell.size(), 10U);
    EXPECT_EQ(heardFall, fell) << "a wicket lost, repeated or out of order";
    // The all-out words begin within a few seconds of the last ball.
    EXPECT_TRUE(voice.heard.back().text.contains(QStringLiteral("all out for")));
    EXPECT_LE(voice.heard.back().began - p.last().at, 6s) << [&] {
        std::string said;
        for (const Heard& h : voice.heard) {
            said += std::to_string(
                        std::chrono::duration_cast<std::chrono::milliseconds>(h.began - p.last().at)
                            .count()) +
                    " ms: " + h.text.toStdString() + '\n';
        }
        return said;
    }();
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPace, PlannedPacing,
    ::testing::Values(InningsCase{"startingPaceQuickVoice", std::nullopt, 300ms},
                      InningsCase{"startingPaceSlowVoice", std::nullopt, 460ms},
                      InningsCase{"normalSlowVoice", innings::Speed::mnuSNormal, 460ms},
                      InningsCase{"superFastQuickVoice", innings::Speed::mnussfast, 300ms},
                      InningsCase{"superFastSlowVoice", innings::Speed::mnussfast, 460ms}),
    [](const ::testing::TestParamInfo<InningsCase>& param) {
        return std::string(param.param.what);
    });

} // namespace
