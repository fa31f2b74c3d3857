// The real windows under a monkey: seeded random actions at random moments across several
// innings (speed keys, the Declare button and File > Declare answered No, preset buttons, names
// typed or pasted, hostile ones among them, Continue, "  Play again?" answered Yes), with the
// board's invariants checked after every ball and every field of the board, whatever it sets,
// compared with the control that shows it. Then two hundred innings back to back, to show that
// nothing piles up.
#include "desktop/fonts.h"
#include "desktop/text.h"
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/fake_host.h"
#include "support/invariants.h"
#include "support/open_box.h"
#include "support/replay_seed.h"
#include "support/shown_board.h"
#include "windows/layout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using innings::Field;

// The real message boxes, answered by clicking once they are open, from the event loop: OK, No
// to a declaration, and to "  Play again?" Yes until the last innings.
class BoxAnswers {
public:
    explicit BoxAnswers(play::QtMessageBoxes& boxes) {
        QObject::connect(&boxes, &play::QtMessageBoxes::opened, &boxes,
                         [this](QMessageBox* box, const innings::MessageBox& asked) {
                             ++shown;
                             declarations += asked.question == innings::Question::Declare ? 1 : 0;
                             const bool again = asked.question == innings::Question::PlayAgain;
                             QTimer::singleShot(0, box, [this, box, again] { answer(box, again); });
                         });
    }

    int playAgainYes = 0; // how many more times to answer Yes
    int shown = 0;
    int declarations = 0; // offered, and refused

private:
    void answer(QMessageBox* box, bool again) {
        EXPECT_EQ(support::openMessageBox(), box) << "another box is open beside it";
        if (box->standardButtons() & QMessageBox::Ok) {
            box->button(QMessageBox::Ok)->click();
        } else if (again && playAgainYes > 0) {
            --playAgainYes;
            box->button(QMessageBox::Yes)->click();
        } else {
            box->button(QMessageBox::No)->click();
        }
    }
};

// Innings after innings from the event loop, as a player plays them: on each fresh line-up
// `fill` makes the side, Continue loads the scoreboard, `atBoard` runs on it, and Play starts the
// innings; the line-up that "  Play again?" brings back starts the next.
class Rounds {
public:
    Rounds(play::GameFlow& flow, std::function<void(windows::LineUp&)> fill,
           std::function<void(windows::Scoreboard&)> atBoard)
        : flow_(flow), fill_(std::move(fill)), atBoard_(std::move(atBoard)) {}

    // Starts from the welcome window; the game's own event loop then plays it out.
    void begin() {
        QTimer::singleShot(0, &flow_, [this] {
            button(flow_.intro(), windows::kIntroPlay)->click();
            awaitLineUp();
        });
    }

    // Runs on each line-up shown after an innings, before it is filled in.
    std::function<void()> onFreshLineUp;

    static QPushButton* button(QWidget* window, std::string_view name) {
        return window->findChild<QPushButton*>(desktop::qText(name));
    }

private:
    void awaitLineUp() {
        if (flow_.ended()) {
            return;
        }
        windows::LineUp* lineUp = flow_.lineUp();
        if (lineUp == nullptr) {
            QTimer::singleShot(0, &flow_, [this] { awaitLineUp(); });
            return;
        }
        if (played_++ > 0 && onFreshLineUp) {
            onFreshLineUp();
        }
        fill_(*lineUp);
        button(lineUp, windows::kLineUpContinue)->click();
        QPointer<windows::Scoreboard> board = flow_.scoreboard();
        board->activateWindow();
        QTimer::singleShot(0, &flow_, [this, board] {
            atBoard_(*board);
            board->playButton()->click();
            awaitLineUp();
        });
    }

    play::GameFlow& flow_;
    std::function<void(windows::LineUp&)> fill_;
    std::function<void(windows::Scoreboard&)> atBoard_;
    int played_ = 0;
};

// After every ball: the board's invariants, every field of the board as its control shows it
// (figures, texts, colours, fills, what is shown), the names as plain text, and every control
// where the first scoreboard had it.
class Watcher final : public innings::BallObserver {
public:
    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& inn) override {
        ++balls;
        checker_->ballCompleted(ball, inn);
        const std::vector<std::string> differences = shown::differences(*board_, inn.board());
        found.insert(found.end(), differences.begin(), differences.end());
        const innings::FieldRow& names = innings::fieldRow(Field::lbatname);
        for (int i = 0; i < names.count; ++i) {
            const auto* name = qobject_cast<QLabel*>(
                board_->control(QString::fromStdString(windows::objectName(names.control, i))));
            if (name == nullptr || name->textFormat() != Qt::PlainText) {
                found.push_back(windows::objectName(names.control, i) + " is not plain text");
            }
        }
        for (const auto& [widget, rect] : geometry_) {
            if (widget->geometry() != rect) {
                found.push_back(widget->objectName().toStdString() + " moved");
            }
        }
        if (board_->size() != windowSize_) {
            found.push_back("the scoreboard changed its size");
        }
    }

    // A new scoreboard: a new innings, and the same places as the first one's.
    void loaded(windows::Scoreboard* board) {
        board_ = board;
        if (checker_) {
            found.insert(found.end(), checker_->found().begin(), checker_->found().end());
        }
        checker_ = std::make_unique<invariants::BallChecker>();
        std::vector<QWidget*> named;
        for (QWidget* w : board->client()->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty()) {
                named.push_back(w);
            }
        }
        if (reference_.empty()) {
            for (QWidget* w : named) {
                reference_[w->objectName()] = w->geometry();
            }
            windowSize_ = board->size();
        }
        geometry_.clear();
        for (QWidget* w : named) {
            geometry_[w] = reference_[w->objectName()];
        }
    }

    [[nodiscard]] std::vector<std::string> violations() const {
        std::vector<std::string> all = found;
        if (checker_) {
            all.insert(all.end(), checker_->found().begin(), checker_->found().end());
        }
        return all;
    }

    std::vector<std::string> found;
    int balls = 0;

private:
    windows::Scoreboard* board_ = nullptr;
    std::unique_ptr<invariants::BallChecker> checker_;
    std::map<QString, QRect> reference_;
    std::map<QWidget*, QRect> geometry_;
    QSize windowSize_;
};

// Names a player might type or paste: plain ones, and ones meant to break a label.
const std::vector<QString>& names() {
    static const std::vector<QString> all{
        QStringLiteral("W.G.Grace"),
        QString(10000, QLatin1Char('M')),
        QString::fromUtf8("\xF0\x9F\x8F\x8F \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD Bat"), // emoji
        QString::fromUtf8("e\xCC\x81\xCC\x81\xCC\x81 Zalgo\xCD\x9C\xCD\xA1"),       // combining
        QString::fromUtf8(
            "\xD8\xB9\xD9\x85\xD8\xB1\xD8\xA7\xD9\x86 \xD7\xA9\xD7\x9C\xD7\x95"), // RTL
        QStringLiteral("<b>bold</b>"),
        QStringLiteral("<img src=x>"),
        QStringLiteral("tab\there\x01\x1b[31m\r\nbell\x07"),
        QString(),
    };
    return all;
}

// The monkey's game: `innings` innings, each after a line-up made at random.
struct MonkeyGame {
    explicit MonkeyGame(std::uint64_t seed) : random(seed, clock), monkey(seed) {
        QObject::connect(&flow, &play::GameFlow::scoreboardLoaded, &flow,
                         [this](windows::Scoreboard* board) { watcher.loaded(board); });
    }

    host::VirtualClock clock;
    host::ClockFoldedRandom random;
    play::VirtualQtTimer timer{clock};
    play::QtMessageBoxes boxes;
    BoxAnswers answers{boxes};
    Watcher watcher;
    play::GameFlow flow{{clock, timer, boxes, random}, &watcher};
    std::mt19937_64 monkey;
    Rounds rounds{flow, [this](windows::LineUp& lineUp) { makeLineUp(lineUp); },
                  [](windows::Scoreboard&) {}};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(monkey); }

    void makeLineUp(windows::LineUp& lineUp) {
        for (int k = pick(6); k > 0; --k) {
            if (pick(2) == 0) {
                Rounds::button(&lineUp, windows::kTeamButtons.at(static_cast<std::size_t>(
                                            pick(static_cast<int>(windows::kTeams)))))
                    ->click();
            } else {
                QLineEdit* box = lineUp.nameBox(pick(innings::kBatsmen));
                box->selectAll();
                const QString& name =
                    names()[static_cast<std::size_t>(pick(static_cast<int>(names().size())))];
                // QTest types only printable ASCII; any other name is pasted.
                const bool typeable = std::all_of(name.begin(), name.end(), [](QChar c) {
                    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
                });
                if (pick(2) == 0 && name.size() < 40 && typeable) {
                    QTest::keyClicks(box, name); // typed
                } else {
                    box->insert(name); // pasted
                }
            }
        }
    }

    // What the monkey may do in a pause, now and then.
    void act(windows::Scoreboard* board) {
        switch (pick(40)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            QTest::keyClick(board, static_cast<Qt::Key>(Qt::Key_F1 + pick(5)));
            break;
        case 5:
            board->playButton()->click();
            break;
        case 6:
            board->declareAction()->trigger();
            break;
        default:
            break;
        }
    }

    // From the Intro to the end of the last innings, inside the main event loop as in the game.
    int play(int innings) {
        answers.playAgainYes = innings - 1;
        timer.onWait = [this] {
            if (flow.scoreboard() != nullptr) {
                act(flow.scoreboard());
            }
        };
        flow.start();
        rounds.begin();
        return QApplication::exec();
    }
};

std::string report(const std::vector<std::string>& found) {
    std::string text;
    for (std::size_t i = 0; i < found.size() && i < 20; ++i) {
        text += "  " + found[i] + "\n";
    }
    return text;
}

TEST(WindowsMonkey, everyBallKeepsTheBoardAndItsWindowInStepAcrossInnings) {
    std::vector<std::uint64_t> seeds{11, 12};
    const replay::Seed asked = replay::seedFromEnvironment("BAILSNAP_MONKEY_SEED");
    ASSERT_TRUE(asked.refused.empty()) << asked.refused;
    if (asked.value) {
        seeds = {*asked.value};
    }
    for (const std::uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     "; replay it alone with BAILSNAP_MONKEY_SEED=" + std::to_string(seed));
        MonkeyGame game(seed);
        const int innings = 3;
        EXPECT_EQ(game.play(innings), 0);
        EXPECT_TRUE(game.flow.ended());
        EXPECT_GT(game.watcher.balls, 100);
        EXPECT_GT(game.answers.declarations, 0) << "the monkey never declared";
        EXPECT_TRUE(game.watcher.violations().empty()) << report(game.watcher.violations());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
}

// Innings of ten balls, every one a wicket, so that many innings pass quickly.
class WicketEveryBall final : public innings::RandomSource {
public:
    int roll(int n) override { return fakes::wicketEveryBall(n); }
};

// Two hundred innings through "  Play again?" at the fastest pace: the windows of each one are
// destroyed, so the count of live widgets after a cycle stays what it was after the first.
TEST(WindowsLongPlay, twoHundredInningsLeaveNoWindowBehind) {
    host::VirtualClock clock;
    WicketEveryBall random;
    play::VirtualQtTimer timer{clock};
    play::QtMessageBoxes boxes;
    BoxAnswers answers{boxes};
    Watcher watcher;
    play::GameFlow flow{{clock, timer, boxes, random}, &watcher};
    QObject::connect(&flow, &play::GameFlow::scoreboardLoaded, &flow,
                     [&watcher](windows::Scoreboard* board) { watcher.loaded(board); });
    constexpr int kInnings = 200;
    answers.playAgainYes = kInnings - 1;
    std::vector<std::pair<qsizetype, qsizetype>> live; // top-level widgets, all widgets
    Rounds rounds{flow,
                  [&watcher](windows::LineUp& lineUp) {
                      lineUp.pickTeam(static_cast<std::size_t>(watcher.balls) % windows::kTeams);
                  },
                  [](windows::Scoreboard& board) { QTest::keyClick(&board, Qt::Key_F1); }};
    rounds.onFreshLineUp = [&live] {
        // What the windows of the innings before left to Qt's deferred deletion is gone by now
        // in the game; the loop has not yet reached it here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        live.emplace_back(QApplication::topLevelWidgets().size(),
                          QApplication::allWidgets().size());
    };
    flow.start();
    rounds.begin();
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_EQ(live.size(), static_cast<std::size_t>(kInnings - 1));
    EXPECT_EQ(watcher.balls, 10 * kInnings);
    EXPECT_TRUE(watcher.violations().empty()) << report(watcher.violations());
    for (std::size_t i = 1; i < live.size(); ++i) {
        ASSERT_LE(live[i], live.front()) << "after innings " << i + 1 << " of " << kInnings;
    }
}

} // namespace
