// What a screen reader is told by the real windows, read through the update handler that a
// platform's accessibility bridge would be: the notices of an innings, the keys, the side chosen,
// the figures' names and descriptions, and a tree with nothing unnamed or merely painted in it.
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/virtual_qt_timer.h"
#include "speech/announcer.h"
#include "speech/screen_reader.h"
#include "support/fake_host.h"
#include "support/recording_qt_boxes.h"
#include "support/to_scoreboard.h"
#include "windows/controls.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using play::VirtualQtTimer;

struct Heard {
    QStringList notices;     // said and shown
    QStringList brailled;    // shown alone, in a status bar: their words are text with no name
    QList<QObject*> renamed; // objects told NameChanged
    QList<QObject*> redescribed;
};
Heard* heard = nullptr;

void listen(QAccessibleEvent* event) {
    if (heard == nullptr) {
        return;
    }
    if (event->type() == QAccessible::NameChanged) {
        heard->renamed.push_back(event->object());
    } else if (event->type() == QAccessible::DescriptionChanged) {
        heard->redescribed.push_back(event->object());
    } else if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* shown = event->accessibleInterface();
        // A notice's words are its label's, which a braille display shows too.
        if (shown == nullptr || shown->role() != QAccessible::Notification ||
            shown->childCount() != 1) {
            return;
        }
        QAccessibleInterface* label = shown->child(0);
        const QString name = label->text(QAccessible::Name);
        if (!name.isEmpty()) {
            heard->notices.push_back(name);
        } else if (QAccessibleTextInterface* text = label->textInterface();
                   text != nullptr && shown->parent()->role() == QAccessible::StatusBar &&
                   label->text(QAccessible::Description).isEmpty()) {
            heard->brailled.push_back(text->text(0, text->characterCount()));
        }
    }
}

// Says on the accessibility bus what a screen reader starting or stopping says (Orca sets
// ScreenReaderEnabled; any assistive tool may set IsEnabled alone), and waits until the game has
// heard of it.
void setStatus(const char* property, bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property)
        << QVariant::fromValue(QDBusVariant(on));
    QDBusConnection::sessionBus().call(set);
}

bool screenReader(bool on) {
    setStatus("ScreenReaderEnabled", on);
    QDeadlineTimer bound(30000);
    while (speech::ScreenReader::session().running() != on && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return speech::ScreenReader::session().running() == on;
}

QString described(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

class Announcements : public ::testing::Test {
protected:
    host::VirtualClock clock;
    VirtualQtTimer timer{clock};
    support::RecordingQtBoxes boxes; // all out acknowledged, and No to playing again
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, timer, boxes, random}};
    Heard h;

    void SetUp() override {
        // Qt raises accessibility events only once its bridge has found the accessibility bus.
        QDeadlineTimer bound(30000);
        while (!QAccessible::isActive() && !bound.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus";
        ASSERT_TRUE(screenReader(true)) << "the bus never told of a screen reader";
        heard = &h;
        QAccessible::installUpdateHandler(listen);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        heard = nullptr;
    }

    windows::Scoreboard* toScoreboard() {
        flow.start();
        return fakes::toScoreboard(flow);
    }
    static void key(QWidget* window, Qt::Key k) {
        window->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(window, k);
    }
    bool heardOne(const QString& text) const {
        return std::any_of(h.notices.begin(), h.notices.end(),
                           [&](const QString& n) { return n.contains(text); });
    }
};

// The keys that reach the application as presses, as a screen reader's bridge sees them.
struct KeyPresses : QObject {
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        }
        return false;
    }
};

// Three singles, then an appeal given out bowled every ball.
int singlesThenWickets(int n, int& ball) {
    if (innings::isBallTableN(n) && ++ball <= 3) {
        return innings::firstDraw(innings::ballTableFor(n), innings::Ball::One);
    }
    return fakes::wicketEveryBall(n);
}

// Catches an innings a screen reader hears nothing of: the ball, the wicket with who and the
// score, the over, the appeal while it is held, the button's new meaning, a speed key and the
// situation key each raise a notice in their words; the keys arrive as presses, which a screen
// reader hears; and the figures say what they mark when read, with no event for each change,
// which would flood a screen reader every ball.
TEST_F(Announcements, anInningsIsHeardBallByBallAndOnItsKeys) {
    int ball = 0;
    random.fallback = [&ball](int n) { return singlesThenWickets(n, ball); };
    windows::Scoreboard* board = toScoreboard();
    ASSERT_NE(board, nullptr);
    const auto figures = [](const QList<QObject*>& told) {
        return std::count_if(told.begin(), told.end(), [](QObject* o) {
            return dynamic_cast<windows::Label*>(o) != nullptr;
        });
    };
    // Built, the board's figures told no new description: a window's worth floods a reader.
    EXPECT_EQ(figures(h.redescribed), 0);

    QString strike;
    QString appeal;
    QString overs;
    KeyPresses presses;
    bool speedMenuOpened = false;
    qApp->installEventFilter(&presses);
    int step = 0;
    timer.onWait = [&] {
        ++step;
        const innings::Innings* inn = flow.innings();
        if (step == 1) {
            EXPECT_TRUE(heardOne(QStringLiteral("The button now reads Declare.")));
            h.renamed.clear();
            h.redescribed.clear();
        }
        // Ball 4's appeal, held: the third ball's single changed the strike to the right.
        if (inn->wickets() == 0 && inn->ballno() == 4 && appeal.isEmpty() &&
            inn->board().result == innings::texts::appeal) {
            appeal = described(board->control(QStringLiteral("result")));
            strike = described(board->control(QStringLiteral("bat2")));
            overs = described(board->control(QStringLiteral("overs")));
        }
        // Before the wickets: once they fall every ball, news that has waited its time goes
        // ahead of what is asked.
        if (inn->oversdone() == 0 && inn->ballno() == 3 && !heardOne(QStringLiteral("On strike"))) {
            key(board, static_cast<Qt::Key>(speech::kSituationKey));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            speedMenuOpened = QApplication::activePopupWidget() != nullptr;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            key(board, Qt::Key_F1);
        }
    };
    QTimer::singleShot(0, board, [board] { board->playButton()->click(); });
    EXPECT_EQ(QApplication::exec(), 0);

    // The button's new meaning is still being told over the first two balls.
    EXPECT_FALSE(heardOne(QStringLiteral("One run, 1 without loss.")));
    // Every man out is told, who and how, the wickets that fall close together in one breath
    // with the earlier in brief, as beside the game's own voice: the screen reader is paced so.
    int out = 0;
    for (const QString& n : h.notices) {
        out += static_cast<int>(n.count(QStringLiteral("Out! ")));
    }
    EXPECT_EQ(out, innings::kAllOut) << h.notices.join(u'|').toStdString();
    EXPECT_TRUE(heardOne(QStringLiteral(" and 2 balls. On strike ")))
        << h.notices.join(u'|').toStdString();
    EXPECT_TRUE(heardOne(QStringLiteral("Speed: Super Fast, a ball every 0.05 seconds")));
    EXPECT_TRUE(h.notices.back().contains(QStringLiteral("all out for")));
    EXPECT_TRUE(h.notices.back().endsWith(QStringLiteral("The innings is over.")));

    EXPECT_TRUE(appeal.endsWith(QStringLiteral(", an appeal in progress, the umpire is deciding")))
        << appeal.toStdString();
    EXPECT_TRUE(strike.endsWith(QStringLiteral(", on strike"))) << strike.toStdString();
    EXPECT_TRUE(overs.endsWith(QStringLiteral(", ball 4 of the next over under way")))
        << overs.toStdString();
    EXPECT_EQ(figures(h.renamed), 0);
    EXPECT_EQ(figures(h.redescribed), 0);
    EXPECT_TRUE(presses.keys.contains(speech::kSituationKey));
    EXPECT_TRUE(presses.keys.contains(Qt::Key_F1));
    EXPECT_TRUE(presses.keys.contains(Qt::Key_S));
    EXPECT_TRUE(speedMenuOpened);
    // The Speed menu names the speed in force, without a check mark.
    auto* speedMenu = board->findChild<QMenu*>(QStringLiteral("mnuSpeed"));
    ASSERT_NE(speedMenu, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(speedMenu)->text(QAccessible::Description),
              QStringLiteral("Speed: Super Fast, a ball every 0.05 seconds."));
    EXPECT_FALSE(board->speedAction(innings::Speed::mnussfast)->isCheckable());
}

// A voice that says everything at once and to its end.
class InstantVoice final : public speech::Voice {
public:
    int say(const QString& text, speech::Urgency) override {
        said.push_back(text);
        const int id = static_cast<int>(said.size());
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT ended(id, true); }, Qt::QueuedConnection);
        return id;
    }
    void stop() override {}
    QStringList said;
};

// Catches a braille display left without the news while the game speaks for itself, and news
// said twice, by the game and by the screen reader: each utterance is shown as a notice in a
// status bar whose words are a label's text with no name, which a screen reader shows in braille
// and does not say.
TEST_F(Announcements, besideItsOwnVoiceEachUtteranceIsShownForBrailleAlone) {
    QWidget host;
    host.show();
    InstantVoice voice;
    speech::Announcer announcer(voice, &clock, &host);
    const QString wicket = QStringLiteral("Out! A bowled for 0, 3 for 1.");
    const QString situation = QStringLiteral("3 for 1 after 2 overs.");
    announcer.announce(wicket, innings::Rank::Highlight);
    QCoreApplication::processEvents();
    announcer.answer(situation);
    QCoreApplication::processEvents();
    EXPECT_EQ(voice.said, (QStringList{wicket, situation}));
    EXPECT_EQ(h.brailled, voice.said);
    EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u'|').toStdString();
}

// Catches a game that talks to a sighted player (any assistive tool sets IsEnabled), that stays
// mute when a screen reader starts after it, or that goes on speaking once it has stopped.
TEST_F(Announcements, theGameSpeaksOnlyWhileAScreenReaderRuns) {
    QWidget host;
    host.show();
    host::VirtualClock time;
    speech::Announcer announcer(&host, &time);
    const struct {
        const char* what;
        bool screenReader;
        bool heard;
    } steps[] = {{"an assistive tool alone", false, false},
                 {"a screen reader started", true, true},
                 {"the screen reader stopped", false, false}};
    int ball = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(screenReader(step.screenReader));
        setStatus("IsEnabled", true);
        h.notices.clear();
        time.advanceBy(std::chrono::seconds(10));
        announcer.announce(QStringLiteral("Out! A bowled for %1, 3 for 1.").arg(++ball),
                           innings::Rank::Highlight);
        QCoreApplication::processEvents();
        EXPECT_EQ(h.notices.size(), step.heard ? 1 : 0) << h.notices.join(u'|').toStdString();
    }
}

// Catches the repeat key's words wrong where the screen reader says the notices and never tells
// what it began: the last notice shown is what was heard, and news held back while the reader
// speaks is not, until it is shown.
TEST_F(Announcements, whatTheScreenReaderWasShownIsWhatWasHeard) {
    QWidget host;
    host.show();
    host::VirtualClock time;
    speech::Announcer announcer(&host, &time);
    const QString wicket = QStringLiteral("Out! A bowled for 4, 9 for 1.");
    const QString run = QStringLiteral("One run, 10 for 1.");
    announcer.announce(wicket, innings::Rank::Highlight);
    announcer.announce(run, innings::Rank::Ball); // the reader is still saying the wicket
    QCoreApplication::processEvents();
    EXPECT_EQ(h.notices, QStringList{wicket});
    EXPECT_EQ(announcer.lastHeard(), wicket);
    time.advanceBy(std::chrono::seconds(10));
    announcer.answer(run);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.notices, (QStringList{wicket, run}));
    EXPECT_EQ(announcer.lastHeard(), run);
}

// Catches routine news dropped for a braille-only player as if a voice were busy: with the
// game's voice silenced every notice is shown in braille, and none is said.
TEST_F(Announcements, withTheVoiceSilencedEveryNoticeIsBrailled) {
    QWidget host;
    host.show();
    host::VirtualClock time;
    speech::Announcer announcer(&host, &time);
    speech::Announcer::silenceVoice(true);
    QStringList told;
    for (int run = 1; run <= 6; ++run) {
        told.push_back(QStringLiteral("One run, %1 without loss.").arg(run));
        announcer.announce(told.back(), innings::Rank::Ball);
        time.advanceBy(std::chrono::milliseconds(100));
    }
    speech::Announcer::silenceVoice(false);
    EXPECT_EQ(h.brailled, told);
    EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u'|').toStdString();
}

// Catches a control a screen reader can reach but not name, a shape or ruling line read as an
// empty object, a window without its caption, and a button left nameless once its caption is
// cleared at the close of the innings.
TEST_F(Announcements, windowsHoldNoUnnamedControlAndNoPaintedShape) {
    const auto check = [](QWidget* window) {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_EQ(root->role(), QAccessible::Window);
        EXPECT_EQ(root->text(QAccessible::Name), window->windowTitle());
        std::vector<QAccessibleInterface*> stack{root};
        while (!stack.empty()) {
            QAccessibleInterface* a = stack.back();
            stack.pop_back();
            EXPECT_EQ(dynamic_cast<windows::Shape*>(a->object()), nullptr)
                << a->object()->objectName().toStdString() << " is in the tree";
            if (a->state().focusable) {
                EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                    << a->object()->objectName().toStdString() << " has no name";
            }
            for (int i = 0; i < a->childCount(); ++i) {
                stack.push_back(a->child(i));
            }
        }
    };
    flow.start();
    check(flow.intro());
    flow.intro()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    check(flow.lineUp());
    flow.lineUp()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    windows::Scoreboard* board = flow.scoreboard();
    ASSERT_NE(board, nullptr);
    check(board);

    boxes.onShow = [&](const innings::MessageBox&) {
        EXPECT_EQ(board->playButton()->text(), QString());
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(board->playButton())->text(QAccessible::Name),
            QStringLiteral("Innings over"));
    };
    random.fallback = fakes::wicketEveryBall;
    QTimer::singleShot(0, board, [board] { board->playButton()->click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(boxes.shown.size(), 2U);
}

// Catches name boxes read as bare "text" and a side chosen in silence.
TEST_F(Announcements, theLineUpNamesItsBoxesAndTellsTheSideChosen) {
    flow.start();
    flow.intro()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    windows::LineUp* lineUp = flow.lineUp();
    for (int i = 0; i < innings::kBatsmen; ++i) {
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(lineUp->nameBox(i))->text(QAccessible::Name),
            QStringLiteral("Batsman %1").arg(i + 1));
    }
    QAccessibleInterface* side =
        QAccessible::queryAccessibleInterface(lineUp->control(QStringLiteral("Command5")));
    EXPECT_EQ(side->text(QAccessible::Name), QStringLiteral("West Indies"));
    EXPECT_FALSE(side->text(QAccessible::Description).isEmpty());
    qobject_cast<QPushButton*>(lineUp->control(QStringLiteral("Command5")))->click();
    ASSERT_FALSE(h.notices.isEmpty());
    EXPECT_TRUE(h.notices.back().startsWith(QStringLiteral("West Indies chosen: ")));
    flow.endProgram();
}

} // namespace
