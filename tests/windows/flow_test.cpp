// The real windows played through: Intro to the line-up and the scoreboard, an innings bowled
// on virtual time from scripted draws, message boxes answered as they open, the Declare button
// and menu, the speed keys, and every way of ending the program.
#include "desktop/window_frame.h"
#include "host/steady_clock.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/fake_host.h"
#include "support/open_box.h"
#include "windows/controls.h"
#include "windows/presets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using play::VirtualQtTimer;

struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// The real message boxes, each answered from a script by clicking its button once it is open.
class AnsweringBoxes final : public innings::MessageBoxes {
public:
    std::deque<QMessageBox::StandardButton> answers; // then Ok, or No to a question
    std::function<void()> whileOpen;                 // runs once, in the next box to open
    std::vector<SeenBox> seen;

    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        real_.open(box, std::move(answered));
        lastOpened_ = real_.openBox();
        QTimer::singleShot(0, qApp, [this] { answerOpenBox(); });
    }
    void cancel() override { real_.cancel(); }
    void setOwner(QWidget* owner) { real_.setOwner(owner); }

private:
    void answerOpenBox() {
        QMessageBox* box = real_.openBox();
        ASSERT_NE(box, nullptr) << "no message box is open";
        seen.push_back({box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                        box->standardButtons(), box->standardButton(box->defaultButton())});
        if (whileOpen) {
            std::exchange(whileOpen, nullptr)();
            if (!box->isVisible()) {
                return;
            }
        }
        QMessageBox::StandardButton answer =
            box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
        if (!answers.empty() && !(box->standardButtons() & QMessageBox::Ok)) {
            answer = answers.front();
            answers.pop_front();
        }
        box->button(answer)->click();
    }
    play::QtMessageBoxes real_;
    friend QMessageBox* real(AnsweringBoxes& boxes) { return boxes.lastOpened_; }
    QPointer<QMessageBox> lastOpened_;
};

// Every ball a single.
int singles(int n) {
    return innings::isBallTableN(n)
               ? innings::firstDraw(innings::ballTableFor(n), innings::Ball::One)
               : 1;
}
QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

class Flow : public ::testing::Test {
protected:
    host::VirtualClock clock;
    VirtualQtTimer timer{clock};
    AnsweringBoxes boxes;
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, timer, boxes, random}};

    void SetUp() override { random.fallback = singles; }

    // Intro, Play, a preset side and Continue.
    windows::Scoreboard* toScoreboard(std::size_t team = 0) {
        flow.start();
        button(flow.intro(), "Command1")->click();
        QCoreApplication::processEvents();
        flow.lineUp()->pickTeam(team);
        button(flow.lineUp(), "Command1")->click();
        QCoreApplication::processEvents();
        windows::Scoreboard* board = flow.scoreboard();
        boxes.setOwner(board);
        board->activateWindow();
        QCoreApplication::processEvents();
        return board;
    }

    // Plays inside the main event loop, as the program does, until the program ends; every
    // pause after that is a fault. Returns the loop's exit code.
    int playUntilEnded(windows::Scoreboard* board, std::function<void()> step) {
        timer.onWait = [this, step = std::move(step)] {
            EXPECT_FALSE(flow.ended()) << "the innings went on after the program ended";
            if (timer.waits > 100000) {
                ADD_FAILURE() << "the program never ended";
                flow.endProgram();
                return;
            }
            step();
        };
        QTimer::singleShot(0, board, [board] { board->playButton()->click(); });
        return QApplication::exec();
    }

    static void expectNoWindowShown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
};

// What the game's event loop does once the handler that let a window go has returned; a test
// that presses its buttons from outside any event loop asks for it.
void deferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString label(windows::Scoreboard* board, const std::string& name) {
    return static_cast<QLabel*>(board->control(QString::fromStdString(name)))->text();
}

TEST_F(Flow, playAgainBringsBackAnEmptyLineUpAndTheIntroNeverReturns) {
    flow.start();
    QPointer<windows::Intro> intro = flow.intro();
    ASSERT_TRUE(intro->isVisible());
    const QRect screen = intro->screen()->geometry();
    EXPECT_EQ(intro->frameGeometry().topLeft(),
              desktop::centredPosition(screen, intro->frameGeometry().size()));

    button(intro, "Command1")->click();
    EXPECT_FALSE(intro->isVisible());
    deferredDeletes();
    EXPECT_TRUE(intro.isNull());
    windows::LineUp* lineUp = flow.lineUp();
    ASSERT_TRUE(lineUp->isVisible());
    EXPECT_EQ(lineUp->frameGeometry().topLeft(),
              desktop::centredPosition(screen, lineUp->frameGeometry().size()));

    // Focus starts in the first box and runs down the boxes, Continue, Exit, the presets.
    EXPECT_EQ(lineUp->focusWidget(), lineUp->nameBox(0));
    QStringList order;
    QWidget* w = lineUp->nameBox(0);
    while (order.size() < 22) {
        order.push_back(w->objectName());
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus));
    }
    QStringList expected;
    for (int i = 0; i < 11; ++i) {
        expected.push_back(QStringLiteral("Text1(%1)").arg(i));
    }
    expected << QStringLiteral("Command1") << QStringLiteral("Command2");
    for (int k = 3; k <= 11; ++k) {
        expected.push_back(QStringLiteral("Command%1").arg(k));
    }
    EXPECT_EQ(order, expected);

    button(lineUp, "Command9")->click(); // New Zealand, then India over it
    button(lineUp, "Command7")->click();
    lineUp->nameBox(3)->setText(QStringLiteral("Edited Name"));
    button(lineUp, "Command1")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.lineUp(), nullptr);
    QPointer<windows::Scoreboard> board = flow.scoreboard();
    ASSERT_TRUE(board->isVisible());
    EXPECT_EQ(board->frameGeometry().topLeft(),
              desktop::centredPosition(screen, board->frameGeometry().size()));
    EXPECT_EQ(label(board, "lbatname(0)"), QString::fromUtf8(windows::kTeamsTable[4].players[0]));
    EXPECT_EQ(label(board, "lbatname(3)"), QStringLiteral("Edited Name"));
    EXPECT_EQ(label(board, "lbatname(10)"), QString::fromUtf8(windows::kTeamsTable[4].players[10]));

    random.fallback = fakes::wicketEveryBall;
    boxes.answers = {QMessageBox::Yes};
    boxes.whileOpen = [&] {
        // The board is closed before the first box: scorecard grey, no ball circles.
        EXPECT_EQ(label(board, "result"), QStringLiteral("Innings closed"));
        EXPECT_EQ(board->playButton()->text(), QString());
        for (int i = 0; i < 6; ++i) {
            EXPECT_FALSE(board->control(QStringLiteral("ballbut(%1)").arg(i))->isVisibleTo(board));
        }
        for (int i = 0; i < 11; ++i) {
            auto* bar =
                dynamic_cast<windows::Shape*>(board->control(QStringLiteral("Shape11(%1)").arg(i)));
            EXPECT_EQ(bar->fill(), QColor(0xC0, 0xC0, 0xC0));
        }
    };
    board->playButton()->click();
    ASSERT_TRUE(support::runUntil([&] { return flow.lineUp() != nullptr; }));

    // The scoreboard is let go by Qt's deferred deletion.
    EXPECT_TRUE(board.isNull() || !board->isVisible());
    deferredDeletes();
    EXPECT_TRUE(board.isNull());
    ASSERT_EQ(boxes.seen.size(), 2U);
    const SeenBox& closed = boxes.seen[0];
    EXPECT_EQ(closed.title, QStringLiteral("Innings Closed"));
    EXPECT_EQ(closed.text, QStringLiteral("Innings closed at 0 all out"));
    EXPECT_EQ(closed.format, Qt::PlainText);
    EXPECT_EQ(closed.icon, QMessageBox::NoIcon);
    EXPECT_EQ(closed.buttons, QMessageBox::Ok);
    const SeenBox& again = boxes.seen[1];
    EXPECT_EQ(again.title, QStringLiteral("Play Again?"));
    EXPECT_EQ(again.text, QStringLiteral("  Play again?"));
    EXPECT_EQ(again.icon, QMessageBox::Question);
    EXPECT_EQ(again.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(again.defaultButton, QMessageBox::Yes);

    ASSERT_NE(flow.lineUp(), nullptr);
    EXPECT_TRUE(flow.lineUp()->isVisible());
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(flow.lineUp()->nameBox(i)->text().isEmpty());
    }
    EXPECT_EQ(flow.intro(), nullptr);
    EXPECT_FALSE(flow.ended());
}

TEST_F(Flow, noToPlayAgainEndsTheProgram) {
    windows::Scoreboard* board = toScoreboard();
    random.fallback = fakes::wicketEveryBall;
    boxes.answers = {QMessageBox::No};
    EXPECT_EQ(playUntilEnded(board, [] {}), 0);
    EXPECT_TRUE(flow.ended());
    EXPECT_EQ(boxes.seen.size(), 2U);
    expectNoWindowShown();
}

struct DeclareCase {
    const char* name;
    bool fromMenu;
    QMessageBox::StandardButton answer;
    const char* captionAfterNo;
};

class Declare : public Flow, public ::testing::WithParamInterface<DeclareCase> {};

// A declaration offered in the fourth over, after eighteen singles.
TEST_P(Declare, yesReportsTheScoreAndEndsNoPlaysOn) {
    const DeclareCase& c = GetParam();
    windows::Scoreboard* board = toScoreboard();
    boxes.answers = {c.answer};
    bool offered = false;
    bool playedOn = false;
    int oversAtOffer = -1;
    const int rc = playUntilEnded(board, [&] {
        const innings::Innings& innings = *flow.innings();
        if (!offered && innings.oversdone() == 3) {
            offered = true;
            if (c.fromMenu) {
                board->declareAction()->trigger();
            } else {
                board->playButton()->click();
            }
            oversAtOffer = innings.oversdone();
        } else if (offered && !playedOn) {
            // The first pause after the answer.
            playedOn = true;
            EXPECT_EQ(board->playButton()->text(), QString::fromLatin1(c.captionAfterNo));
            EXPECT_EQ(innings.oversdone(), oversAtOffer);
        } else if (offered && innings.oversdone() == 5) {
            board->close(); // play went on after a refusal
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(flow.ended());
    expectNoWindowShown();
    ASSERT_GE(boxes.seen.size(), 1U);
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Declare?"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Are you sure you want to declare?"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.seen[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(oversAtOffer, 3);
    if (c.answer == QMessageBox::Yes) {
        ASSERT_EQ(boxes.seen.size(), 2U);
        EXPECT_EQ(boxes.seen[1].title, QStringLiteral("Bailsnap"));
        EXPECT_EQ(boxes.seen[1].text,
                  QStringLiteral("Innings declared at 18 for 0 after 3 overs."));
        EXPECT_EQ(boxes.seen[1].icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes.seen[1].buttons, QMessageBox::Ok);
    } else {
        EXPECT_EQ(boxes.seen.size(), 1U);
        EXPECT_EQ(flow.innings()->oversdone(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ButtonAndMenu, Declare,
    ::testing::Values(DeclareCase{"buttonYes", false, QMessageBox::Yes, ""},
                      DeclareCase{"buttonNo", false, QMessageBox::No, "Declare"},
                      DeclareCase{"menuYes", true, QMessageBox::Yes, ""},
                      DeclareCase{"menuNo", true, QMessageBox::No, "Stop"}),
    [](const ::testing::TestParamInfo<DeclareCase>& p) { return std::string(p.param.name); });

// F1 to F5 set the pace in the middle of an innings, with the menu closed.
TEST_F(Flow, functionKeysChangeThePaceDuringPlay) {
    windows::Scoreboard* board = toScoreboard();
    std::size_t next = 0;
    const int rc = playUntilEnded(board, [&] {
        if (next == innings::kSpeeds.size()) {
            board->close();
            return;
        }
        const innings::SpeedSetting& speed = innings::kSpeeds[next++];
        QTest::keyClick(board, static_cast<Qt::Key>(Qt::Key_F1 + speed.functionKey - 1));
        EXPECT_EQ(flow.innings()->balldelay(), speed.balldelay) << speed.name;
        EXPECT_EQ(flow.innings()->appealdelay(), speed.appealdelay) << speed.name;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(next, innings::kSpeeds.size());
}

TEST_F(Flow, closingTheScoreboardMidInningsEndsTheProgramAtOnce) {
    windows::Scoreboard* board = toScoreboard();
    const int rc = playUntilEnded(board, [&] {
        if (flow.innings()->oversdone() == 2) {
            board->close();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(flow.ended());
    EXPECT_TRUE(flow.innings()->ended());
    EXPECT_TRUE(boxes.seen.empty());
    expectNoWindowShown();
}

// Catches an end asked for from outside the windows (a signal) that stops the event loop but
// lets the innings go on bowling behind hidden windows.
TEST_F(Flow, endingTheProgramFromOutsideMidInningsStopsTheInningsAtOnce) {
    windows::Scoreboard* board = toScoreboard();
    const int rc = playUntilEnded(board, [&] {
        if (flow.innings()->oversdone() == 1) {
            flow.endProgram(); // any pause after this one fails the test
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(flow.innings()->ended());
    EXPECT_EQ(flow.innings()->oversdone(), 1);
    EXPECT_TRUE(boxes.seen.empty());
    expectNoWindowShown();
}

TEST_F(Flow, closingTheScoreboardWithAMessageBoxOpenEndsTheProgram) {
    windows::Scoreboard* board = toScoreboard();
    boxes.whileOpen = [board] { board->close(); };
    boxes.answers = {QMessageBox::Yes};
    const int rc = playUntilEnded(board, [&] {
        if (flow.innings()->oversdone() == 1) {
            board->playButton()->click();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(boxes.seen.size(), 1U); // the declaration was never reported
    expectNoWindowShown();
}

struct KeyOnBoardCase {
    const char* name;
    Qt::Key key;
    bool declares;
};

class KeyOnBoard : public Flow, public ::testing::WithParamInterface<KeyOnBoardCase> {};

// While "Declare?" is open, the scoreboard may have the keyboard (a compositor gives it back on a
// click): its keys answer the box as the box's own would, and its controls do nothing. Catches a
// box that only its own window can answer, which leaves the game stuck behind it.
TEST_P(KeyOnBoard, whileABoxIsOpenTheScoreboardsKeysAnswerItAndItsControlsDoNothing) {
    const KeyOnBoardCase& c = GetParam();
    windows::Scoreboard* board = toScoreboard();
    bool offered = false;
    int ballsAtOffer = -1;
    int ballsWhileOpen = -1;
    boxes.whileOpen = [&] {
        const innings::Innings& innings = *flow.innings();
        ballsAtOffer = innings.oversdone() * 6 + innings.ballno();
        QTest::keyClick(board, Qt::Key_F1);
        board->playButton()->click();
        board->declareAction()->trigger();
        QTest::mouseClick(board->playButton(), Qt::LeftButton);
        EXPECT_EQ(innings.balldelay(), innings::kPlayBallDelay)
            << "a speed key acted behind the box";
        EXPECT_EQ(support::openMessageBox(), real(boxes)) << "a second box opened";
        QTest::keyClick(board, c.key);
        ASSERT_TRUE(support::runUntil([&] { return !real(boxes)->isVisible(); }))
            << "the box did not take the key";
        ballsWhileOpen = innings.oversdone() * 6 + innings.ballno() - ballsAtOffer;
    };
    const int rc = playUntilEnded(board, [&] {
        const innings::Innings& innings = *flow.innings();
        if (!offered && innings.oversdone() == 1) {
            offered = true;
            board->playButton()->click();
        } else if (offered && innings.oversdone() == 3) {
            board->close();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ballsWhileOpen, 0);
    if (c.declares) {
        ASSERT_EQ(boxes.seen.size(), 2U);
        EXPECT_EQ(boxes.seen[1].title, QStringLiteral("Bailsnap"));
        EXPECT_EQ(flow.innings()->oversdone(), 1);
    } else {
        EXPECT_EQ(boxes.seen.size(), 1U);
        EXPECT_EQ(flow.innings()->oversdone(), 3) << "the innings did not go on after No";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyOnBoard,
                         ::testing::Values(KeyOnBoardCase{"N", Qt::Key_N, false},
                                           KeyOnBoardCase{"Escape", Qt::Key_Escape, false},
                                           KeyOnBoardCase{"Return", Qt::Key_Return, false},
                                           KeyOnBoardCase{"Y", Qt::Key_Y, true}),
                         [](const ::testing::TestParamInfo<KeyOnBoardCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(Flow, closeBoxesAndExitEndTheProgramBeforeAnyInnings) {
    const std::vector<std::function<void(play::GameFlow&)>> ways{
        [](play::GameFlow& f) { f.intro()->close(); },
        [](play::GameFlow& f) {
            button(f.intro(), "Command1")->click();
            f.lineUp()->close();
        },
        [](play::GameFlow& f) {
            button(f.intro(), "Command1")->click();
            button(f.lineUp(), "Command2")->click();
        },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        play::GameFlow game({clock, timer, boxes, random});
        game.start();
        QTimer::singleShot(0, qApp, [&] { ways[i](game); });
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(game.ended());
        EXPECT_EQ(game.exitStatus(), 0);
        expectNoWindowShown();
    }
}

// Catches an internal error that ends the game as if a player had closed it: status 0 and no
// word of it. A random source that fails mid-innings stands for any fault in a handler.
TEST_F(Flow, anInternalErrorEndsTheProgramAsAFailureWithOneLineOnStandardError) {
    windows::Scoreboard* board = toScoreboard();
    random.fallback = [this](int n) {
        if (flow.innings()->oversdone() == 1) {
            throw std::runtime_error("the dice are lost");
        }
        return singles(n);
    };
    testing::internal::CaptureStderr();
    const int rc = playUntilEnded(board, [] {});
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, play::kInternalErrorStatus);
    EXPECT_EQ(flow.exitStatus(), play::kInternalErrorStatus);
    EXPECT_EQ(printed, "bailsnap: internal error: the dice are lost\n");
    EXPECT_TRUE(flow.ended());
    EXPECT_TRUE(flow.innings()->ended());
    EXPECT_TRUE(boxes.seen.empty());
    expectNoWindowShown();
}

// Names are shown as typed, as plain text, and a long one is clipped inside its column.
TEST_F(Flow, namesArePlainTextClippedWithinTheirColumn) {
    flow.start();
    button(flow.intro(), "Command1")->click();
    const QString names[] = {QStringLiteral("<b>bold</b>"), QString(10000, QLatin1Char('W')),
                             QString::fromUtf8("\xF0\x9F\x8F\x8F Bat \xF0\x9F\x98\x80"),
                             QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
                             QStringLiteral("&amp; <i>x")};
    for (int i = 0; i < 5; ++i) {
        flow.lineUp()->nameBox(i)->setText(names[i]);
    }
    button(flow.lineUp(), "Command1")->click();
    windows::Scoreboard* board = flow.scoreboard();
    const QRect column = board->control(QStringLiteral("lbatname(1)"))->geometry();
    for (int i = 0; i < 5; ++i) {
        auto* name = static_cast<QLabel*>(board->control(QStringLiteral("lbatname(%1)").arg(i)));
        EXPECT_EQ(name->text(), names[i]);
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(name->geometry().size(), column.size());
        EXPECT_EQ(name->geometry().left(), column.left());
    }
    // Just right of the long name's column, the row bar still shows: the text stops at the box.
    const QImage image = board->client()->grab().toImage();
    const QRect box = board->control(QStringLiteral("lbatname(1)"))->geometry();
    EXPECT_EQ(image.pixel(box.right() + 1, box.center().y()), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(board->control(QStringLiteral("lbatho(1)"))->geometry().left(), 528);
}

TEST(Center, dropsTheRemainderOfEachHalf) {
    EXPECT_EQ(desktop::centredPosition(QRect(0, 0, 800, 600), QSize(655, 351)), QPoint(72, 124));
    EXPECT_EQ(desktop::centredPosition(QRect(100, 50, 1024, 768), QSize(400, 300)),
              QPoint(412, 284));
}

// A frame that fits is centred. One taller than the screen keeps its caption on it; one wider
// keeps the right end of its caption, with the close box, on it under a window manager, and its
// left edge with the menus on it with none. On a screen anywhere on the desktop. Catches a
// window placed at negative coordinates on a small screen, and the scoreboard at scale 2 on a
// 1280x1024 screen with its close box off the screen.
TEST(Center, keepsTheCaptionAndCloseBoxOfAFrameLargerThanTheScreenOnIt) {
    struct Case {
        QRect screen;
        QSize frame;
        QPoint framed;   // under a window manager
        QPoint unframed; // with none
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {655, 351}, {72, 124}, {72, 124}},
        {{0, 0, 320, 240}, {655, 400}, {-335, 0}, {0, 0}},
        {{0, 0, 320, 700}, {655, 351}, {-335, 174}, {0, 174}},
        {{0, 0, 1024, 200}, {400, 300}, {312, 0}, {312, 0}},
        {{100, 50, 320, 240}, {400, 300}, {20, 50}, {100, 50}},
        {{-320, 0, 320, 240}, {320, 240}, {-320, 0}, {-320, 0}},
        {{0, 0, 1280, 1024}, {1306, 736}, {-26, 144}, {0, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frame.width() << "x" << c.frame.height() << " on " << c.screen.width()
                     << "x" << c.screen.height() << " at " << c.screen.x() << "," << c.screen.y());
        EXPECT_EQ(desktop::placeOnScreen(c.screen, c.frame, true), c.framed);
        EXPECT_EQ(desktop::placeOnScreen(c.screen, c.frame, false), c.unframed);
    }
}

} // namespace

namespace {

// The real timer wakes the innings from the event loop, never before its deadline on the
// innings' clock and never from inside the request; a later request replaces an earlier one, and
// a request withdrawn never wakes.
TEST(QtTimer, wakesFromTheEventLoopAtItsDeadlineAndOnlyForTheLatestRequest) {
    host::SteadyClock clock;
    play::QtTimer timer(clock);
    std::vector<std::string> woken;
    const innings::Clock::Time asked = clock.now();
    innings::Clock::Time wokenAt{};
    timer.wakeAt(asked + std::chrono::hours(1), [&] { woken.emplace_back("hour"); });
    timer.wakeAt(asked + std::chrono::milliseconds(20), [&] {
        woken.emplace_back("20 ms");
        wokenAt = clock.now();
    });
    ASSERT_TRUE(support::runUntil([&] { return !woken.empty(); }, 100000000));
    EXPECT_EQ(woken, std::vector<std::string>{"20 ms"});
    EXPECT_GE(wokenAt - asked, std::chrono::milliseconds(20));

    woken.clear();
    timer.wakeAt(clock.now() - std::chrono::seconds(1), [&] { woken.emplace_back("past"); });
    EXPECT_TRUE(woken.empty()) << "woken from inside the request";
    ASSERT_TRUE(support::runUntil([&] { return !woken.empty(); }));
    EXPECT_EQ(woken, std::vector<std::string>{"past"});

    woken.clear();
    timer.wakeAt(clock.now(), [&] { woken.emplace_back("withdrawn"); });
    timer.cancel();
    EXPECT_FALSE(support::runUntil([&] { return !woken.empty(); }, 1000));
}

// A box belongs to its owner window: its child, transient for it, so that the window system
// keeps it over that window, with a caption and a close box and no minimise or maximise box of
// its own. Catches boxes made without a parent, which float free of the game.
TEST(QtMessageBoxes, aBoxBelongsToItsOwnerWindow) {
    QWidget owner;
    owner.show();
    play::QtMessageBoxes boxes;
    boxes.setOwner(&owner);
    std::optional<innings::Answer> answer;
    boxes.open({.title = "Declare?",
                .text = "  Are you sure you want to declare?",
                .buttons = innings::Buttons::YesNo,
                .icon = innings::Icon::Question,
                .defaultButton = innings::Answer::No},
               [&](innings::Answer a) { answer = a; });
    QMessageBox* box = boxes.openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_EQ(box->windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Not modal to Qt: nothing the desktop does to the box can leave the owner blocked.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    box->button(QMessageBox::No)->click();
    EXPECT_FALSE(answer.has_value()) << "answered from inside the click";
    ASSERT_TRUE(support::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, innings::Answer::No);
}

} // namespace
