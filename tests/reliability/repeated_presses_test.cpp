// Every control of every window pressed two and three times, and every pair of a window's
// controls pressed one after the other, all queued while the event loop is held (a busy game, a
// double-click, key repeat) and only then handled. The first press that can act decides where
// the game goes; a press that reaches a window the game has let go, or comes after the end, does
// nothing. While a box is open the scoreboard's own controls do nothing, and its keys answer the
// box as they would in the box. Afterwards the game shows the one window that press leads to, or
// has ended with status 0. The innings is bowled on virtual time, a wicket a ball; a box no press
// answers is answered Yes (or OK), so that a press that acts where it should not shows.
#include "desktop/text.h"
#include "host/virtual_time.h"
#include "innings/outcome_tables.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/fake_host.h"
#include "support/open_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

bool isBox(Moment m) {
    return m >= Moment::DeclareBox;
}

// `Key` is a key typed on the window itself, the control being the key's name.
enum class Way { Click, Space, Return, Type, Shortcut, MenuKeys, Close, Key };

struct Press {
    std::string control; // an object name, a box's button, a key's name, or "close"
    Way way;
    bool onBox = false; // the open box's, rather than the window's behind it
};

std::string describe(const Press& p) {
    static const char* const ways[] = {"click",    "Space",     "Return", "typed",
                                       "shortcut", "menu keys", "",       ""};
    if (p.way == Way::Close) {
        return p.onBox ? "the box's close box" : "close box";
    }
    if (p.way == Way::Key) {
        return p.control + " on the window";
    }
    return p.control + " " + ways[static_cast<int>(p.way)];
}

// --- What the game must show afterwards ---------------------------------------------------

// Where the game stands while presses are handled.
enum class Stage {
    Intro,
    LineUp,
    Board,
    Playing,
    AllOut,
    // A box is open.
    DeclareBeforePlay,
    DeclarePlaying,
    ClosedBox,
    AgainBox,
    DeclaredBox,
    // Windows let go of: no press reaches the game through them.
    ShowsLineUp,
    ShowsBoard,
    Ended
};

bool boxOpen(Stage s) {
    return s >= Stage::DeclareBeforePlay && s <= Stage::DeclaredBox;
}

struct State {
    Stage stage;
    // A box has been answered: the innings hears the answer only once every press queued with
    // it has been handled, and until then takes none of them. `stage` is where the answer leads.
    bool answerOnItsWay = false;
};

using innings::Answer;

bool question(Stage box) {
    return box == Stage::DeclareBeforePlay || box == Stage::DeclarePlaying ||
           box == Stage::AgainBox;
}

// The button that has the focus at first, the box's default.
Answer defaultOf(Stage box) {
    return box == Stage::AgainBox ? Answer::Yes : question(box) ? Answer::No : Answer::Ok;
}

Stage after(Stage box, Answer a) {
    switch (box) {
    case Stage::DeclareBeforePlay:
        return a == Answer::Yes ? Stage::DeclaredBox : Stage::Board;
    case Stage::DeclarePlaying:
        return a == Answer::Yes ? Stage::DeclaredBox : Stage::Playing;
    case Stage::ClosedBox:
        return Stage::AgainBox;
    case Stage::AgainBox:
        return a == Answer::Yes ? Stage::ShowsLineUp : Stage::Ended;
    default:
        return Stage::Ended;
    }
}

bool presses(const Press& p, const char* control) {
    return p.control == control && (p.way == Way::Click || p.way == Way::Space);
}

// What a press does to the open box `box`, if it answers it.
std::optional<Answer> answerFrom(Stage box, const Press& p) {
    const Answer escape = question(box) ? Answer::No : Answer::Ok;
    if (p.onBox) {
        return p.way == Way::Close  ? escape
               : p.control == "Yes" ? Answer::Yes
               : p.control == "No"  ? Answer::No
                                    : Answer::Ok;
    }
    // The window's keys go to the box, to the button that has the focus.
    const bool toFocus =
        (p.control == "Command1" && (p.way == Way::Space || p.way == Way::Return)) ||
        (p.way == Way::Key && (p.control == "Space" || p.control == "Return"));
    if (toFocus) {
        return defaultOf(box);
    }
    if (p.way == Way::Key && p.control == "Escape") {
        return escape;
    }
    if (p.way == Way::Key && question(box) && (p.control == "Y" || p.control == "N")) {
        return p.control == "Y" ? Answer::Yes : Answer::No;
    }
    return std::nullopt; // a click, a menu, a speed: nothing
}

// One press handled. A button that is not a box's takes Space but not Return.
State step(State s, const Press& p) {
    // The window's close box ends the game, a box open or not, and while the window waits for
    // its box's answer.
    if (p.way == Way::Close && !p.onBox && (s.answerOnItsWay || s.stage <= Stage::DeclaredBox)) {
        return {Stage::Ended};
    }
    if (s.answerOnItsWay) {
        return s;
    }
    if (boxOpen(s.stage)) {
        if (const std::optional<Answer> a = answerFrom(s.stage, p)) {
            return {after(s.stage, *a), true};
        }
        return s;
    }
    const bool declares = p.control == "mnuFileDeclare" && p.way == Way::MenuKeys;
    switch (s.stage) {
    case Stage::Intro:
        return {presses(p, "Command1") ? Stage::ShowsLineUp : s.stage};
    case Stage::LineUp:
        return {presses(p, "Command1")   ? Stage::ShowsBoard
                : presses(p, "Command2") ? Stage::Ended
                                         : s.stage};
    case Stage::Board:
        return {presses(p, "Command1") ? Stage::Playing
                : declares             ? Stage::DeclareBeforePlay
                                       : s.stage};
    case Stage::Playing:
        return {presses(p, "Command1") || declares ? Stage::DeclarePlaying : s.stage};
    default:
        return s; // all out, a side cannot declare; a window let go of takes nothing
    }
}

std::string expected(Moment moment, const std::vector<Press>& queued) {
    static const Stage start[] = {Stage::Intro,     Stage::LineUp,   Stage::Board,
                                  Stage::Playing,   Stage::AllOut,   Stage::DeclarePlaying,
                                  Stage::ClosedBox, Stage::AgainBox, Stage::DeclaredBox};
    State s{start[static_cast<int>(moment)]};
    for (const Press& p : queued) {
        s = step(s, p);
    }
    // Then every box is answered Yes or OK, and an innings under way runs out.
    Stage stage = s.stage;
    while (boxOpen(stage) || stage == Stage::Playing || stage == Stage::AllOut) {
        stage = boxOpen(stage) ? after(stage, question(stage) ? Answer::Yes : Answer::Ok)
                               : Stage::ClosedBox;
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
        return "LineUp";
    }
}

// --- Presses queued as events -------------------------------------------------------------

// Posts calls to be made when the event loop reaches them, in order, each once the one before
// has returned. Input goes the way the window system's does: keys through the shortcut map, a
// mouse press and a close request past the application's event filters.
class Courier final : public QObject {
public:
    void later(std::function<void()> call, int priority = Qt::NormalEventPriority) {
        QCoreApplication::postEvent(this, new Call(std::move(call)), priority);
    }

    void click(QWidget* target) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            later([target = QPointer<QWidget>(target), type] {
                if (target == nullptr) {
                    return;
                }
                const QPointF at = QRectF(target->rect()).center();
                QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(target, &event);
            });
        }
    }

    void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        later([target = QPointer<QWidget>(target), key, modifiers] {
            if (target != nullptr) {
                QTest::keyPress(target, key, modifiers);
            }
        });
        later([target = QPointer<QWidget>(target), key, modifiers] {
            if (target != nullptr) {
                QTest::keyRelease(target, key, modifiers);
            }
        });
    }

    // The key goes to the menu that is open when it is handled, or else to `window`.
    void keyToOpenMenu(QWidget* window, Qt::Key key) {
        for (const bool press : {true, false}) {
            later([=, window = QPointer<QWidget>(window)] {
                QWidget* to = QApplication::activePopupWidget();
                if (to == nullptr) {
                    to = window;
                }
                if (to != nullptr) {
                    press ? QTest::keyPress(to, key) : QTest::keyRelease(to, key);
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

    // Set while a call or a wake of the innings runs: one that starts meanwhile is nested.
    int running = 0;

    // Fails the test if a call starts inside another, or in an event loop of its own.
    void enter(const char* what) const {
        if (running > 0) {
            ADD_FAILURE() << what << " handled inside another handler";
        }
        if (QThread::currentThread()->loopLevel() > 1) {
            ADD_FAILURE() << what << " handled in a nested event loop";
        }
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != Call::kType) {
            return QObject::event(e);
        }
        enter("a press");
        ++running;
        static_cast<Call*>(e)->call();
        --running;
        return true;
    }

private:
    struct Call final : QEvent {
        static constexpr auto kType = static_cast<QEvent::Type>(QEvent::User + 17);
        explicit Call(std::function<void()> c) : QEvent(kType), call(std::move(c)) {}
        std::function<void()> call;
    };
};

Qt::Key keyNamed(const std::string& name) {
    return name == "Y"        ? Qt::Key_Y
           : name == "N"      ? Qt::Key_N
           : name == "Return" ? Qt::Key_Return
           : name == "Escape" ? Qt::Key_Escape
                              : Qt::Key_Space;
}

// Queues `press` on `window`, or on `box` when it is the box's.
void queue(Courier& courier, QWidget* window, QMessageBox* box, const Press& p) {
    if (p.way == Way::Close) {
        courier.close(p.onBox ? box : window);
        return;
    }
    if (p.way == Way::Key) {
        courier.key(window, keyNamed(p.control));
        return;
    }
    QWidget* control = nullptr;
    if (p.onBox) {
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
        courier.key(control, Qt::Key_Space);
        break;
    case Way::Return:
        courier.key(control, Qt::Key_Return);
        break;
    case Way::Type:
        courier.key(control, Qt::Key_X);
        break;
    case Way::Shortcut: {
        const QKeyCombination key = action->shortcut()[0];
        courier.key(window, key.key(), key.keyboardModifiers());
        break;
    }
    case Way::MenuKeys: // Alt+F opens File, D chooses Declare
        courier.key(window, Qt::Key_F, Qt::AltModifier);
        courier.keyToOpenMenu(window, Qt::Key_D);
        break;
    case Way::Close:
    case Way::Key:
        break;
    }
}

// --- The game under the presses -----------------------------------------------------------

class WicketEveryBall final : public innings::RandomSource {
public:
    int roll(int n) override { return fakes::wicketEveryBall(n); }
};

// The innings' timer on virtual time, whose wakes count as handlers for the courier's check.
class Timer final : public innings::Timer {
public:
    Timer(host::VirtualClock& clock, Courier& courier) : inner_(clock), courier_(courier) {}
    void wakeAt(innings::Clock::Time deadline, std::function<void()> wake) override {
        inner_.wakeAt(deadline, [this, wake = std::move(wake)] {
            courier_.enter("a pause's end");
            ++courier_.running;
            wake();
            --courier_.running;
        });
    }
    void cancel() override { inner_.cancel(); }
    // Runs before each wake, as a player's input would in a pause.
    void onWait(std::function<void()> step) { inner_.onWait = std::move(step); }

private:
    play::VirtualQtTimer inner_;
    Courier& courier_;
};

constexpr int kSettled = 7; // the game waits for the player, with nothing left to handle
constexpr int kHung = 8;

class Game final {
public:
    Game() {
        QObject::connect(
            &boxes, &play::QtMessageBoxes::opened, &courier,
            [this](QMessageBox* box, const innings::MessageBox& asked) { opened(box, asked); });
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reaches `moment`, queues `presses` there and runs the loop until the game ends or waits
    // for the player with nothing left to handle. Returns what the game shows then.
    std::string run(Moment moment, const std::vector<Press>& presses) {
        moment_ = moment;
        presses_ = presses;
        timer.onWait([this] { inPause(); });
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

    host::VirtualClock clock;
    Courier courier;
    Timer timer{clock, courier};
    WicketEveryBall random;
    play::QtMessageBoxes boxes;
    play::GameFlow flow{{clock, timer, boxes, random}};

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
                        button(flow.scoreboard(), "Command1")->click(); // the innings starts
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

    // From the box's open(), inside the handler that asked.
    void opened(QMessageBox* box, const innings::MessageBox& asked) {
        if (flow.ended()) {
            ADD_FAILURE() << "\"" << asked.text << "\" shown after the end";
        }
        if (asked.question == innings::Question::Declared &&
            asked.text.find(" for 10 ") != std::string::npos) {
            ADD_FAILURE() << "a side all out declared: " << asked.text;
        }
        if (lastBox_ != nullptr && !lastAnswered_) {
            ADD_FAILURE() << "\"" << asked.text << "\" opened beside \""
                          << lastBox_->text().toStdString() << "\"";
        }
        lastBox_ = box;
        lastAnswered_ = false;
        QObject::connect(box, &QDialog::finished, &courier, [this] { lastAnswered_ = true; });
        courier.later([this, box = QPointer<QMessageBox>(box), question = asked.question] {
            boxOpened(box, question);
        });
    }

    void boxOpened(QMessageBox* box, innings::Question question) {
        if (box == nullptr || !box->isVisible()) {
            return; // answered already, or the program has ended and the box with it
        }
        using innings::Question;
        const bool target =
            (moment_ == Moment::DeclareBox && question == Question::Declare) ||
            (moment_ == Moment::InningsClosedBox && question == Question::InningsClosed) ||
            (moment_ == Moment::PlayAgainBox && question == Question::PlayAgain) ||
            (moment_ == Moment::DeclaredBox && question == Question::Declared);
        if (!target || heldBox_) {
            answer(box);
            return;
        }
        heldBox_ = true;
        queued_ = true;
        const innings::Innings* inn = flow.innings();
        const Before before{inn->balldelay(), inn->appealdelay(),
                            flow.scoreboard()->playButton()->text()};
        for (const Press& p : presses_) {
            queue(courier, flow.scoreboard(), box, p);
            courier.later(
                [this, box = QPointer<QMessageBox>(box), before] { stillAsked(box, before); });
        }
        // Should no press have answered it, the box is answered as any other.
        courier.later([this, box = QPointer<QMessageBox>(box)] { answer(box); },
                      Qt::LowEventPriority);
        settleLater();
    }

    // The first press reaches the game where the moment says it stands.
    void expectAtTheMoment(const QWidget* window) const {
        ASSERT_TRUE(window != nullptr && window->isVisible());
        EXPECT_EQ(support::openMessageBox(), nullptr);
        const innings::Innings* inn = flow.innings();
        if (moment_ < Moment::BoardBeforePlay) {
            return;
        }
        ASSERT_NE(inn, nullptr);
        EXPECT_FALSE(inn->asking());
        EXPECT_EQ(inn->pausing(), moment_ != Moment::BoardBeforePlay);
        EXPECT_EQ(inn->wickets(), moment_ == Moment::AfterTenthVerdict ? innings::kAllOut : 0);
    }

    struct Before {
        double balldelay;
        double appealdelay;
        QString button;
    };

    // While the box stays open, nothing pressed has reached the game, and no other box is open.
    void stillAsked(QMessageBox* box, const Before& before) {
        if (box == nullptr || !box->isVisible() || flow.ended()) {
            return;
        }
        const innings::Innings* inn = flow.innings();
        EXPECT_TRUE(inn->asking());
        EXPECT_EQ(inn->balldelay(), before.balldelay) << "a speed chosen behind the box";
        EXPECT_EQ(inn->appealdelay(), before.appealdelay) << "a speed chosen behind the box";
        EXPECT_EQ(flow.scoreboard()->playButton()->text(), before.button);
        EXPECT_EQ(support::openMessageBox(), box);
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
        courier.later([this, window = QPointer<QWidget>(window)] { expectAtTheMoment(window); });
        for (const Press& p : presses_) {
            queue(courier, window, nullptr, p);
        }
        settleLater();
    }

    // The game waits for the player: no box open or about to be answered, and no pause running.
    [[nodiscard]] bool waitsForThePlayer() const {
        const innings::Innings* inn = flow.innings();
        return support::openMessageBox() == nullptr &&
               (inn == nullptr || (!inn->pausing() && !inn->asking()));
    }

    // After everything queued before it: once the game has waited for the player twice over (for
    // what the last handler queued), the loop stops with kSettled.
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
                const bool waits = waitsForThePlayer();
                if (!waits || !quietOnce_) {
                    quietOnce_ = waits;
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
                       : qobject_cast<QMessageBox*>(w) != nullptr
                           ? "box \"" + w->windowTitle().toStdString() + "\""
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

    Moment moment_ = Moment::Intro;
    std::vector<Press> presses_;
    bool held_ = false;
    bool heldBox_ = false;
    bool queued_ = false; // the presses have been queued
    bool quietOnce_ = false;
    int waits_ = 0;
    int settleChecks_ = 0;
    QPointer<QMessageBox> lastBox_;
    bool lastAnswered_ = false;
};

// --- The table ----------------------------------------------------------------------------

struct Control {
    std::string name;
    std::vector<Way> ways; // the first is the one used in pairs
    bool onBox = false;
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
    case Moment::DeclareBox:
    case Moment::PlayAgainBox:
        controls = {{"Yes", button, true}, {"No", button, true}, {"close", {Way::Close}, true}};
        break;
    case Moment::InningsClosedBox:
    case Moment::DeclaredBox:
        controls = {{"OK", button, true}, {"close", {Way::Close}, true}};
        break;
    default:
        break;
    }
    // The scoreboard's controls, and behind a box its keys and a click anywhere on it.
    if (moment >= Moment::BoardBeforePlay) {
        controls.push_back({"Command1", button});
        controls.push_back({"mnuFileDeclare", {Way::MenuKeys}});
        for (const innings::SpeedSetting& s : innings::kSpeeds) {
            controls.push_back({std::string(s.name), {Way::Shortcut}});
        }
    }
    if (isBox(moment)) {
        controls.push_back({"client", {Way::Click}});
        for (const char* key : {"Y", "N", "Return", "Escape", "Space"}) {
            controls.push_back({key, {Way::Key}});
        }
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
            cases.push_back(std::vector<Press>(2, Press{c.name, way, c.onBox}));
            cases.push_back(std::vector<Press>(3, Press{c.name, way, c.onBox}));
        }
    }
    for (const Control& a : controls) {
        for (const Control& b : controls) {
            if (&a != &b) {
                cases.push_back(
                    {{a.name, a.ways.front(), a.onBox}, {b.name, b.ways.front(), b.onBox}});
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

// The box's own buttons and close box, and behind it the scoreboard: its controls do nothing,
// its keys answer the box, its close box ends the game.
TEST(RepeatedPresses, onEachMessageBoxAnswerItOnce) {
    for (const Moment m : {Moment::DeclareBox, Moment::DeclaredBox, Moment::InningsClosedBox,
                           Moment::PlayAgainBox}) {
        pressEverything(m);
    }
}

} // namespace
