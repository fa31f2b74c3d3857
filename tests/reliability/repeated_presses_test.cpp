// Every control of every window pressed two and three times, and every pair of a window's
// controls pressed one after the other, all queued while the event loop is held (a busy game, a
// double-click, key repeat) and only then handled. The first press that can act decides where
// the game goes; a press that reaches a window the game has let go, or comes after the end, does
// nothing. Afterwards the game shows the one window that press leads to, or has ended with
// status 0. The innings is bowled on virtual time, a wicket a ball; a declaration offered is
// answered Yes and "  Play again?" Yes, so that a press that acts where it should not shows.
#include "desktop/text.h"
#include "host/virtual_time.h"
#include "innings/outcome_tables.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_pump.h"
#include "support/fake_host.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where the presses are queued.
enum class Moment {
    Intro,
    LineUp,
    BoardBeforePlay,
    Pause,             // the first pause of the innings
    AfterTenthVerdict, // the appeal's hold that follows the verdict of the tenth wicket
    DeclareBox,        // "Are you sure you want to declare?"
    InningsClosedBox,  // "Innings closed at … all out"
    PlayAgainBox,      // "  Play again?"
    DeclaredBox,       // "Innings declared at …"
};

enum class Way { Click, Space, Return, Type, Shortcut, MenuKeys, Close };

struct Press {
    std::string control; // an object name, a message box's button, or "close" for the close box
    Way way;
};

std::string describe(const Press& p) {
    static const char* const ways[] = {"click",    "Space",     "Return", "typed",
                                       "shortcut", "menu keys", ""};
    return p.way == Way::Close ? "close box" : p.control + " " + ways[static_cast<int>(p.way)];
}

// --- What the game must show afterwards ---------------------------------------------------

// Where the game stands while presses are handled; the last three no longer take any of them.
enum class Stage {
    Intro,
    LineUp,
    Board,
    Playing,
    AllOut,
    DeclareBox,
    ClosedBox,
    AgainBox,
    DeclaredBox,
    ShowsLineUp,
    ShowsBoard,
    Ended
};

bool presses(const Press& p, const char* control) {
    return p.control == control && (p.way == Way::Click || p.way == Way::Space);
}

// One press handled at `stage`. A button that is not a box's takes Space but not Return.
Stage step(Stage stage, const Press& p) {
    if (p.way == Way::Close && stage <= Stage::AllOut) {
        return Stage::Ended;
    }
    const bool declares =
        presses(p, "Command1") || (p.control == "mnuFileDeclare" && p.way == Way::MenuKeys);
    switch (stage) {
    case Stage::Intro:
        return presses(p, "Command1") ? Stage::ShowsLineUp : stage;
    case Stage::LineUp:
        return presses(p, "Command1")   ? Stage::ShowsBoard
               : presses(p, "Command2") ? Stage::Ended
                                        : stage;
    case Stage::Board:
        return presses(p, "Command1") ? Stage::Playing : declares ? Stage::Ended : stage;
    case Stage::Playing:
        return declares ? Stage::Ended : stage;
    case Stage::AllOut:
        return stage; // a side that is all out cannot declare
    case Stage::DeclareBox:
        return p.control == "Yes" ? Stage::Ended : Stage::ShowsLineUp;
    case Stage::ClosedBox:
        return Stage::ShowsLineUp;
    case Stage::AgainBox:
        return p.control == "Yes" ? Stage::ShowsLineUp : Stage::Ended;
    case Stage::DeclaredBox:
        return Stage::Ended;
    default:
        return stage;
    }
}

std::string expected(Moment moment, const std::vector<Press>& queued) {
    static const Stage start[] = {Stage::Intro,     Stage::LineUp,   Stage::Board,
                                  Stage::Playing,   Stage::AllOut,   Stage::DeclareBox,
                                  Stage::ClosedBox, Stage::AgainBox, Stage::DeclaredBox};
    Stage stage = start[static_cast<int>(moment)];
    for (const Press& p : queued) {
        stage = step(stage, p);
    }
    switch (stage) {
    case Stage::Intro:
        return "Intro";
    case Stage::Board:
    case Stage::ShowsBoard:
        return "Board";
    case Stage::Ended:
        return "ended";
    default:
        return "LineUp"; // an innings under way runs out and "  Play again?" is answered Yes
    }
}

// --- Presses queued as events -------------------------------------------------------------

// Posts calls to be made when the event loop reaches them, in order. Input is dropped then if a
// modal box other than its own window is open, as Qt drops the window system's input; a close
// box is not, since the program lets it through to a window behind a box.
class Courier final : public QObject {
public:
    void later(std::function<void()> call, int priority = Qt::NormalEventPriority) {
        QCoreApplication::postEvent(this, new Call(std::move(call)), priority);
    }

    void input(QWidget* target, std::function<QEvent*()> make) {
        later([target = QPointer<QWidget>(target), make = std::move(make)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (target != nullptr && (modal == nullptr || target->window() == modal)) {
                const std::unique_ptr<QEvent> event(make());
                QCoreApplication::sendEvent(target, event.get());
            }
        });
    }

    void click(QWidget* target) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            input(target, [target, type]() -> QEvent* {
                const QPointF at = QRectF(target->rect()).center();
                return new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                       type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                        : Qt::NoButton,
                                       Qt::NoModifier);
            });
        }
    }

    void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {}, QString text = {}) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            input(target, [=]() -> QEvent* { return new QKeyEvent(type, key, modifiers, text); });
        }
    }

    // The key goes to the menu that is open when it is handled, or else to `window`.
    void keyToOpenMenu(QWidget* window, int key, QString text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            later([=, window = QPointer<QWidget>(window)] {
                QWidget* to = QApplication::activePopupWidget();
                if (to == nullptr) {
                    to = window;
                }
                if (to != nullptr && QApplication::activeModalWidget() == nullptr) {
                    QKeyEvent event(type, key, Qt::NoModifier, text);
                    QCoreApplication::sendEvent(to, &event);
                }
            });
        }
    }

    // What a window manager's close box does: a close request to the window's native side.
    void close(QWidget* window) {
        later([handle = QPointer<QWindow>(window->windowHandle())] {
            if (handle != nullptr) {
                QCloseEvent event;
                QCoreApplication::sendEvent(handle, &event);
            }
        });
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != Call::kType) {
            return QObject::event(e);
        }
        static_cast<Call*>(e)->call();
        return true;
    }

private:
    struct Call final : QEvent {
        static constexpr auto kType = static_cast<QEvent::Type>(QEvent::User + 17);
        explicit Call(std::function<void()> c) : QEvent(kType), call(std::move(c)) {}
        std::function<void()> call;
    };
};

// Queues `press` on `window`, or on `box` when one is given.
void queue(Courier& courier, QWidget* window, QMessageBox* box, const Press& p) {
    if (p.way == Way::Close) {
        courier.close(box != nullptr ? box : window);
        return;
    }
    QWidget* control = nullptr;
    if (box != nullptr) {
        control = box->button(p.control == "Yes"  ? QMessageBox::Yes
                              : p.control == "No" ? QMessageBox::No
                                                  : QMessageBox::Ok);
    } else if (p.way != Way::Shortcut && p.way != Way::MenuKeys) {
        control = window->findChild<QWidget*>(QString::fromStdString(p.control));
    }
    const auto* action = window->findChild<QAction*>(QString::fromStdString(p.control));
    if (control == nullptr && action == nullptr) {
        ADD_FAILURE() << "nothing to press for " << describe(p);
        return;
    }
    switch (p.way) {
    case Way::Click:
        courier.click(control);
        break;
    case Way::Space:
        courier.key(control, Qt::Key_Space, {}, QStringLiteral(" "));
        break;
    case Way::Return:
        courier.key(control, Qt::Key_Return, {}, QStringLiteral("\r"));
        break;
    case Way::Type:
        courier.key(control, Qt::Key_X, {}, QStringLiteral("x"));
        break;
    case Way::Shortcut: {
        const QKeyCombination key = action->shortcut()[0];
        courier.key(window, key.key(), key.keyboardModifiers());
        break;
    }
    case Way::MenuKeys: // Alt+F opens File, D chooses Declare
        courier.key(window, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
        courier.keyToOpenMenu(window, Qt::Key_D, QStringLiteral("d"));
        break;
    case Way::Close:
        break;
    }
}

// --- The game under the presses -----------------------------------------------------------

class WicketEveryBall final : public innings::RandomSource {
public:
    int roll(int n) override { return fakes::wicketEveryBall(n); }
};

// The pump of the innings' pauses; it knows whether one is running, and lets a test act in it.
class Pump final : public innings::EventPump {
public:
    explicit Pump(host::VirtualClock& clock) : inner_(clock) {}
    void runEventsUntil(innings::Clock::Time deadline) override {
        ++depth;
        inner_.runEventsUntil(deadline);
        --depth;
    }
    void onWait(std::function<void()> step) { inner_.onWait = std::move(step); }
    int depth = 0;

private:
    play::VirtualQtPump inner_;
};

constexpr int kSettled = 7; // the loop ran dry with the game still on
constexpr int kHung = 8;

class Game final : public innings::MessageBoxes {
public:
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reaches `moment`, queues `presses` there and runs the loop until the game ends or nothing
    // is left to handle. Returns what the game shows then.
    std::string run(Moment moment, const std::vector<Press>& presses) {
        moment_ = moment;
        presses_ = presses;
        pump.onWait([this] { inPause(); });
        flow.start();
        courier.later([this] { reach(); });
        const int rc = QApplication::exec();
        // What was still queued at the end reaches a game that has ended.
        QCoreApplication::sendPostedEvents();
        if (!queued_) {
            return "the moment was never reached";
        }
        return shown(rc);
    }

    innings::Answer show(const innings::MessageBox& box) override {
        if (flow.ended()) {
            ADD_FAILURE() << "\"" << box.text << "\" shown after the end";
        }
        if (box.text.starts_with("Innings declared") &&
            box.text.find(" for 10 ") != std::string::npos) {
            ADD_FAILURE() << "a side all out declared: " << box.text;
        }
        const std::string title(box.title);
        courier.later([this, title] { boxOpened(title); });
        return real_.show(box);
    }

    host::VirtualClock clock;
    Pump pump{clock};
    WicketEveryBall random;
    play::GameFlow flow{{clock, pump, *this, random}};
    Courier courier;

private:
    static QPushButton* button(QWidget* window, const char* name) {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QString label(QWidget* window, const char* name) {
        return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // Each step of the way from the welcome window runs from the loop, as a player's would.
    void reach() {
        if (moment_ == Moment::Intro) {
            hold(flow.intro());
            return;
        }
        button(flow.intro(), "Command1")->click();
        courier.later([this] {
            if (moment_ == Moment::LineUp) {
                hold(flow.lineUp());
                return;
            }
            button(flow.lineUp(), "Command3")->click();
            button(flow.lineUp(), "Command1")->click();
            courier.later([this] {
                flow.scoreboard()->activateWindow();
                courier.later([this] {
                    if (moment_ == Moment::BoardBeforePlay) {
                        hold(flow.scoreboard());
                    } else {
                        button(flow.scoreboard(), "Command1")->click(); // the whole innings
                    }
                });
            });
        });
    }

    void inPause() {
        if (++waits_ > 100000) {
            ADD_FAILURE() << "the innings never ended";
            flow.endProgram();
            return;
        }
        QWidget* board = flow.scoreboard();
        if (held_ || board == nullptr) {
            return;
        }
        if (moment_ == Moment::Pause) {
            hold(board);
        } else if (moment_ == Moment::DeclareBox || moment_ == Moment::DeclaredBox) {
            held_ = true;
            button(board, "Command1")->click();
        } else if (moment_ == Moment::AfterTenthVerdict && label(board, "twickets") == "9" &&
                   label(board, "result") == desktop::qText(innings::texts::appeal)) {
            hold(board); // handled in the next pause, the one after the verdict
        }
    }

    void boxOpened(const std::string& title) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return; // the program has ended, and the box with it
        }
        const bool target = (moment_ == Moment::DeclareBox && title == "Declare?") ||
                            (moment_ == Moment::InningsClosedBox && title == "Innings Closed") ||
                            (moment_ == Moment::PlayAgainBox && title == "Play Again?") ||
                            (moment_ == Moment::DeclaredBox && title == innings::texts::appTitle);
        if (target && !heldBox_) {
            heldBox_ = true;
            queued_ = true;
            for (const Press& p : presses_) {
                queue(courier, box, box, p);
            }
            // Should no press have answered it, the box is answered as any other.
            courier.later([this, box = QPointer<QMessageBox>(box)] { answer(box); },
                          Qt::LowEventPriority);
            settleLater();
        } else {
            answer(box);
        }
    }

    static void answer(QMessageBox* box) {
        if (box != nullptr && box->isVisible()) {
            box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok
                                                                 : QMessageBox::Yes)
                ->click();
        }
    }

    // The presses are queued on `window` while the loop is held by this very call.
    void hold(QWidget* window) {
        held_ = true;
        queued_ = true;
        for (const Press& p : presses_) {
            queue(courier, window, nullptr, p);
        }
        settleLater();
    }

    // After everything queued before it: once the outermost loop has nothing left to handle
    // (twice over, for what the last handler queued), it stops with kSettled.
    void settleLater() {
        courier.later(
            [this] {
                if (flow.ended()) {
                    return;
                }
                if (++settleChecks_ > 1000000) {
                    ADD_FAILURE() << "the game never settled";
                    QCoreApplication::exit(kHung);
                    return;
                }
                const bool nested = pump.depth > 0 || QThread::currentThread()->loopLevel() > 1 ||
                                    QApplication::activeModalWidget() != nullptr;
                if (nested || !quietOnce_) {
                    quietOnce_ = !nested;
                    settleLater();
                    return;
                }
                QCoreApplication::exit(kSettled);
            },
            Qt::LowEventPriority);
    }

    // "Intro", "LineUp", "Board" for the one window shown, "ended", or what is wrong.
    std::string shown(int rc) const {
        std::string windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || (w->windowFlags() & Qt::Popup) == Qt::Popup) {
                continue;
            }
            windows += windows.empty() ? "" : "+";
            windows += w == flow.intro()        ? "Intro"
                       : w == flow.lineUp()     ? "LineUp"
                       : w == flow.scoreboard() ? "Board"
                                                : "unknown " + w->objectName().toStdString();
        }
        if (flow.ended() && rc == 0 && windows.empty()) {
            return "ended";
        }
        if (!flow.ended() && rc == kSettled && windows.find('+') == std::string::npos) {
            return windows.empty() ? "no window" : windows;
        }
        return "status " + std::to_string(rc) + (flow.ended() ? ", ended" : "") + ", showing " +
               (windows.empty() ? "nothing" : windows);
    }

    play::QtMessageBoxes real_;
    Moment moment_ = Moment::Intro;
    std::vector<Press> presses_;
    bool held_ = false;
    bool heldBox_ = false;
    bool queued_ = false; // the presses have been queued
    bool quietOnce_ = false;
    int waits_ = 0;
    int settleChecks_ = 0;
};

// --- The table ----------------------------------------------------------------------------

struct Control {
    std::string name;
    std::vector<Way> ways; // the first is the one used in pairs
};

std::vector<Control> controlsOf(Moment moment) {
    const std::vector<Way> button{Way::Click, Way::Space, Way::Return};
    std::vector<Control> controls;
    switch (moment) {
    case Moment::Intro:
        controls = {{"Command1", button}};
        break;
    case Moment::LineUp:
        for (int k = 1; k <= 11; ++k) {
            controls.push_back({"Command" + std::to_string(k), button});
        }
        for (int i = 0; i < 11; ++i) {
            controls.push_back(
                {"Text1(" + std::to_string(i) + ")", {Way::Click, Way::Return, Way::Type}});
        }
        break;
    case Moment::BoardBeforePlay:
    case Moment::Pause:
    case Moment::AfterTenthVerdict:
        controls = {{"Command1", button}, {"mnuFileDeclare", {Way::MenuKeys}}};
        for (const innings::SpeedSetting& s : innings::kSpeeds) {
            controls.push_back({std::string(s.name), {Way::Shortcut}});
        }
        break;
    case Moment::DeclareBox:
    case Moment::PlayAgainBox:
        controls = {{"Yes", button}, {"No", button}};
        break;
    case Moment::InningsClosedBox:
    case Moment::DeclaredBox:
        controls = {{"OK", button}};
        break;
    }
    controls.push_back({"close", {Way::Close}});
    return controls;
}

// Each way of pressing each control, twice and three times; then each ordered pair of controls.
std::vector<std::vector<Press>> casesOf(Moment moment) {
    const std::vector<Control> controls = controlsOf(moment);
    std::vector<std::vector<Press>> cases;
    for (const Control& c : controls) {
        for (const Way way : c.ways) {
            cases.push_back(std::vector<Press>(2, Press{c.name, way}));
            cases.push_back(std::vector<Press>(3, Press{c.name, way}));
        }
    }
    for (const Control& a : controls) {
        for (const Control& b : controls) {
            if (&a != &b) {
                cases.push_back({{a.name, a.ways.front()}, {b.name, b.ways.front()}});
            }
        }
    }
    return cases;
}

void pressEverything(Moment moment) {
    static const char* const moments[] = {"welcome window",
                                          "line-up",
                                          "scoreboard before Play",
                                          "first pause",
                                          "pause after the tenth verdict",
                                          "\"Declare?\"",
                                          "\"Innings Closed\"",
                                          "\"Play Again?\"",
                                          "the declaration"};
    for (const std::vector<Press>& presses : casesOf(moment)) {
        std::string name = std::string(moments[static_cast<int>(moment)]) + ": ";
        for (const Press& p : presses) {
            name += (name.back() == ' ' ? "" : ", ") + describe(p);
        }
        SCOPED_TRACE(name);
        {
            Game game;
            EXPECT_EQ(game.run(moment, presses), expected(moment, presses));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(RepeatedPresses, onTheWelcomeWindowLeadOnceToTheLineUp) {
    pressEverything(Moment::Intro);
}

TEST(RepeatedPresses, onTheLineUpActOnlyWhileItIsShown) {
    pressEverything(Moment::LineUp);
}

TEST(RepeatedPresses, onTheScoreboardBeforePlayStartOneInnings) {
    pressEverything(Moment::BoardBeforePlay);
}

TEST(RepeatedPresses, inAPauseOfferOneDeclaration) {
    pressEverything(Moment::Pause);
}

TEST(RepeatedPresses, afterTheTenthVerdictDeclareNothing) {
    pressEverything(Moment::AfterTenthVerdict);
}

TEST(RepeatedPresses, onEachMessageBoxAnswerItOnce) {
    for (const Moment m : {Moment::DeclareBox, Moment::DeclaredBox, Moment::InningsClosedBox,
                           Moment::PlayAgainBox}) {
        pressEverything(m);
    }
}

} // namespace
