// The game as a player without a mouse or without sight meets it: a whole game played from the
// keyboard alone, and every figure of the scoreboard read out with what it is, through the
// QAccessible interfaces a screen reader uses.
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/fake_host.h"
#include "support/open_box.h"
#include "support/to_scoreboard.h"
#include "windows/layout.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using play::VirtualQtTimer;

using innings::Field;

// The real message boxes, each answered by one key press once it is open.
class KeyAnsweredBoxes final : public innings::MessageBoxes {
public:
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    std::vector<Key> keys; // in the order the boxes open
    QStringList titles;
    std::function<void()> whileOpen; // runs in every box before its key

    void open(const innings::MessageBox& box,
              std::function<void(innings::Answer)> answered) override {
        real_.open(box, std::move(answered));
        QTimer::singleShot(0, qApp, [this] { answer(); });
    }
    void cancel() override { real_.cancel(); }

private:
    void answer() {
        QWidget* box = real_.openBox();
        ASSERT_NE(box, nullptr) << "no message box is open";
        titles.push_back(box->windowTitle());
        if (whileOpen) {
            whileOpen();
        }
        ASSERT_LT(next_, keys.size()) << "no key left for " << box->windowTitle().toStdString();
        const Key k = keys[next_++];
        box->activateWindow(); // as a window manager does with a new dialog
        QCoreApplication::processEvents();
        QTest::keyClick(box, k.key, k.modifiers);
    }
    play::QtMessageBoxes real_;
    std::size_t next_ = 0;
};

// A single, then an appeal given out bowled, ball after ball: runs and wickets on the board.
std::function<int(int)> singleThenWicket() {
    return [ball = 0](int n) mutable {
        switch (n) {
        case 498: // the four outcome tables: their last entry is an appeal
        case 503:
        case 520:
        case 575:
            return ++ball % 2 == 1 ? (n == 498 ? 420 : 370) : n;
        case 20:
            return 20; // out
        case 960:
            return 650; // bowled
        default:
            return 1;
        }
    };
}

class Accessibility : public ::testing::Test {
protected:
    host::VirtualClock clock;
    VirtualQtTimer timer{clock};
    KeyAnsweredBoxes boxes;
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, timer, boxes, random}};

    void SetUp() override { random.fallback = singleThenWicket(); }

    // The offscreen platform leaves no window active once a popup or a dialog has closed,
    // where a window manager gives the activation back; this does it by hand, and leaves the
    // focus where it was.
    static QWidget* focused(QWidget* window) {
        window->activateWindow();
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr) {
            target = QApplication::focusWidget();
        }
        ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
        QTest::keyClick(target, key, modifiers);
    }
    // Opens a menu of the scoreboard with Alt and its letter; returns its title.
    static QString openMenu(QWidget* board, Qt::Key letter) {
        QTest::keyClick(focused(board), letter, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu == nullptr ? QString() : menu->title();
    }
};

// Catches a control that Tab cannot reach, a menu without its Alt key, or a dialog that needs
// the mouse: Intro, line-up, scoreboard, both menus and a refused and a confirmed declaration,
// all with keys.
TEST_F(Accessibility, aWholeGameIsPlayedFromTheKeyboardAlone) {
    flow.start();
    QWidget* play = focused(flow.intro());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->objectName(), QStringLiteral("Command1"));
    press(Qt::Key_Space);
    QCoreApplication::processEvents();

    ASSERT_NE(flow.lineUp(), nullptr);
    EXPECT_EQ(focused(flow.lineUp()), flow.lineUp()->nameBox(0));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A.Keyboard"));
    for (int box = 1; box <= innings::kBatsmen; ++box) {
        press(Qt::Key_Tab);
    }
    auto* next = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("Continue"));
    press(Qt::Key_Space);
    QCoreApplication::processEvents();

    windows::Scoreboard* board = flow.scoreboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(focused(board), board->playButton());
    EXPECT_EQ(static_cast<QLabel*>(board->control(QStringLiteral("lbatname(0)")))->text(),
              QStringLiteral("A.Keyboard"));

    // Declare refused with Return (No is the default), then confirmed with Alt+Y, then the
    // declared score acknowledged with Return.
    boxes.keys = {{Qt::Key_Return}, {Qt::Key_Y, Qt::AltModifier}, {Qt::Key_Return}};
    int step = 0;
    QString onDeclare;
    timer.onWait = [&] {
        switch (step++) {
        case 0:
            EXPECT_EQ(openMenu(board, Qt::Key_S), QStringLiteral("&Speed"));
            press(Qt::Key_P); // Su&per Fast
            EXPECT_EQ(flow.innings()->balldelay(), innings::kSpeeds[0].balldelay);
            break;
        case 1:
            EXPECT_EQ(focused(board), board->playButton());
            EXPECT_EQ(board->playButton()->text(), QStringLiteral("Declare"));
            press(Qt::Key_Space);
            EXPECT_EQ(board->playButton()->text(), QStringLiteral("Declare"));
            break;
        case 2:
            EXPECT_EQ(openMenu(board, Qt::Key_F), QStringLiteral("&File"));
            press(Qt::Key_D); // &Declare
            break;
        default:
            ADD_FAILURE() << "the game went on after the declaration";
            flow.endProgram();
        }
    };
    QTimer::singleShot(0, board, [] { press(Qt::Key_Space); });
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_TRUE(flow.ended());
    EXPECT_EQ(step, 3);
    EXPECT_EQ(boxes.titles, QStringList({QStringLiteral("Declare?"), QStringLiteral("Declare?"),
                                         QStringLiteral("Bailsnap")}));
}

struct Spoken {
    QString control;
    QString shown;
    QString name;
    QString description;
};

// Catches a figure a screen reader would read as a bare number ("143" for "Total 143"), two
// figures that sound alike, or a name that goes stale when the figure changes.
TEST_F(Accessibility, everyScoreboardFigureIsReadWithWhatItIs) {
    flow.start();
    windows::Scoreboard* board = fakes::toScoreboard(flow);
    ASSERT_NE(board, nullptr);

    // Read while the all-out box is open: the whole innings is on the board then.
    std::vector<Spoken> spoken;
    boxes.whileOpen = [&] {
        if (!spoken.empty()) {
            return;
        }
        // Every field the innings writes as a text, as the scoreboard shows it.
        for (const innings::FieldRow& f : innings::kFields) {
            if (f.aspect != innings::Aspect::Caption || f.field == Field::Command1) {
                continue;
            }
            for (int i = 0; i < f.count; ++i) {
                const QString name =
                    QString::fromStdString(windows::objectName(f.control, f.count > 1 ? i : -1));
                auto* label = qobject_cast<QLabel*>(board->control(name));
                ASSERT_NE(label, nullptr) << name.toStdString();
                QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
                ASSERT_NE(reader, nullptr) << name.toStdString();
                spoken.push_back({name, label->text(), reader->text(QAccessible::Name),
                                  reader->text(QAccessible::Description)});
            }
        }
    };
    boxes.keys = {{Qt::Key_Return}, {Qt::Key_N, Qt::AltModifier}}; // all out; no more play
    QTimer::singleShot(0, board, [board] { board->playButton()->click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_FALSE(spoken.empty());

    QSet<QString> captions;
    for (const Spoken& s : spoken) {
        SCOPED_TRACE(s.control.toStdString() + " reads \"" + s.name.toStdString() + "\"");
        // The figure is read last, after its caption and a space.
        if (!s.shown.isEmpty() && !s.name.endsWith(u' ' + s.shown)) {
            ADD_FAILURE() << "the figure is not read";
            continue;
        }
        const QString caption = s.shown.isEmpty() ? s.name : s.name.chopped(s.shown.size() + 1);
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_FALSE(s.description.isEmpty());
        EXPECT_FALSE(captions.contains(caption))
            << "two figures are both called " << caption.toStdString();
        captions.insert(caption);
    }

    const std::pair<QString, QString> named[] = {
        {QStringLiteral("Total"), QStringLiteral("Total")},
        {QStringLiteral("twickets"), QStringLiteral("Wickets")},
        {QStringLiteral("lbatsco(3)"), QStringLiteral("Batsman 4 runs")},
        {QStringLiteral("ltotfall(2)"), QStringLiteral("Fall of wicket 3")},
    };
    for (const auto& [control, caption] : named) {
        const auto it = std::find_if(spoken.begin(), spoken.end(),
                                     [&](const Spoken& s) { return s.control == control; });
        ASSERT_NE(it, spoken.end());
        EXPECT_FALSE(it->shown.isEmpty()) << control.toStdString();
        EXPECT_EQ(it->name, caption + u' ' + it->shown);
    }
}

// The names of the objects of `role` in the accessible tree below `root`.
QStringList namesInTree(QAccessibleInterface* root, QAccessible::Role role) {
    QStringList names;
    std::vector<QAccessibleInterface*> stack{root};
    while (!stack.empty()) {
        QAccessibleInterface* node = stack.back();
        stack.pop_back();
        if (node->role() == role) {
            names.push_back(node->text(QAccessible::Name));
        }
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface* child = node->child(i)) {
                stack.push_back(child);
            }
        }
    }
    return names;
}

// Whether the application's accessible tree lists `window` itself, as a screen reader that walks
// it from the top finds it, and gives its id.
QAccessible::Id listedWindow(QWidget* window) {
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < app->childCount(); ++i) {
        QAccessibleInterface* child = app->child(i);
        if (child != nullptr && child->object() == window) {
            return QAccessible::uniqueId(child);
        }
    }
    return 0;
}

// Catches a window let go that outlives its deletion in Qt's accessibility cache: the next window
// built at its address is then given the dead one's interface and left out of the tree, and a
// blind player finds no scoreboard after the first. Three innings through Play again.
TEST_F(Accessibility, everyLineUpAndScoreboardAfterPlayAgainIsInTheTree) {
    constexpr int kInnings = 3;
    random.fallback = fakes::wicketEveryBall;
    for (int i = 1; i <= kInnings; ++i) {
        boxes.keys.push_back({Qt::Key_Return}); // all out
        boxes.keys.push_back({i < kInnings ? Qt::Key_Y : Qt::Key_N, Qt::AltModifier});
    }
    std::vector<QAccessible::Id> letGo; // every window but the last scoreboard goes
    int lineUps = 0;
    int boards = 0;
    QPointer<windows::LineUp> seenLineUp;
    auto listed = [&](QWidget* window) {
        const QAccessible::Id id = listedWindow(window);
        EXPECT_NE(id, 0U) << window->windowTitle().toStdString() << " is not in the tree";
        letGo.push_back(id);
        return id == 0 ? nullptr : QAccessible::accessibleInterface(id);
    };
    // Fills each new line-up from the main loop, once the handler that showed it has returned.
    QTimer lineUpWatch;
    QObject::connect(&lineUpWatch, &QTimer::timeout, [&] {
        windows::LineUp* lineUp = flow.lineUp();
        if (lineUp == nullptr || lineUp == seenLineUp || support::openMessageBox()) {
            return;
        }
        seenLineUp = lineUp;
        ++lineUps;
        if (QAccessibleInterface* window = listed(lineUp)) {
            EXPECT_EQ(namesInTree(window, QAccessible::EditableText).size(), innings::kBatsmen);
            const QStringList buttons = namesInTree(window, QAccessible::Button);
            EXPECT_TRUE(buttons.contains(QStringLiteral("Continue")));
            EXPECT_TRUE(buttons.contains(QStringLiteral("Exit")));
        }
        lineUp->pickTeam(static_cast<std::size_t>(lineUps - 1));
        lineUp->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    QObject::connect(&flow, &play::GameFlow::scoreboardLoaded, [&](windows::Scoreboard* board) {
        ++boards;
        if (QAccessibleInterface* window = listed(board)) {
            EXPECT_TRUE(namesInTree(window, QAccessible::Button).contains(QStringLiteral("Play")));
            EXPECT_FALSE(namesInTree(window, QAccessible::Notification).isEmpty());
        }
        QTimer::singleShot(0, board, [board] { board->playButton()->click(); });
    });
    flow.start();
    listed(flow.intro());
    lineUpWatch.start(0);
    QTimer::singleShot(0, flow.intro(),
                       [this] { flow.intro()->findChild<QPushButton*>()->click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    lineUpWatch.stop();

    EXPECT_EQ(lineUps, kInnings);
    EXPECT_EQ(boards, kInnings);
    letGo.pop_back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QAccessible::Id id : letGo) {
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr)
            << "a window let go is still in the accessibility cache";
    }
}

// Catches what a screen reader reads going stale or missing: the button's description after its
// caption changed, a Speed item that does not say it is in force or whose key Orca would not
// say (a bare key is not an accelerator to it), the welcome text not read with its window.
TEST_F(Accessibility, whatIsReadFitsWhatIsShownNow) {
    flow.start();
    const QString welcome = flow.intro()->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    EXPECT_TRUE(welcome.startsWith(QStringLiteral("Welcome to BAILSNAP")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(flow.intro())->text(QAccessible::Description),
              welcome);
    windows::Scoreboard* board = fakes::toScoreboard(flow);
    ASSERT_NE(board, nullptr);
    QPushButton* button = board->playButton();
    const QString onPlay = button->accessibleDescription();
    EXPECT_TRUE(onPlay.startsWith(QStringLiteral("Starts the innings")));

    // The speeds in force, item by item, as the menu lists them.
    auto inForce = [board] {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(
            board->findChild<QMenu*>(QStringLiteral("mnuSpeed")));
        QStringList said;
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            if (item->text(QAccessible::Description) == QStringLiteral("The speed in force")) {
                said.push_back(item->text(QAccessible::Name));
            } else {
                EXPECT_EQ(item->text(QAccessible::Description), QString());
            }
        }
        return said;
    };
    EXPECT_EQ(inForce(), QStringList()); // the pace Play starts at is none of them
    for (const innings::SpeedSetting& setting : innings::kSpeeds) {
        QAccessibleInterface* item =
            QAccessible::queryAccessibleInterface(board->speedAction(setting.item));
        ASSERT_NE(item->actionInterface(), nullptr);
        const QStringList binding = item->actionInterface()->keyBindingsForAction(
            QAccessibleActionInterface::pressAction());
        ASSERT_EQ(binding.size(), 3) << "mnemonic, full path and accelerator";
        EXPECT_EQ(binding[2], QStringLiteral("F%1").arg(setting.functionKey));
        EXPECT_EQ(item->text(QAccessible::Name),
                  QString::fromLatin1(setting.caption.data(),
                                      static_cast<qsizetype>(setting.caption.size()))
                      .remove(u'&'));
    }

    boxes.keys = {{Qt::Key_Return}, {Qt::Key_Return}, {Qt::Key_N, Qt::AltModifier}};
    boxes.whileOpen = [&] {
        if (support::openMessageBox()->windowTitle() == QStringLiteral("Innings Closed")) {
            EXPECT_EQ(button->accessibleDescription(), QStringLiteral("The innings is over"));
        }
    };
    int step = 0;
    QString onDeclare;
    timer.onWait = [&] {
        switch (step++) {
        case 0:
            EXPECT_EQ(button->text(), QStringLiteral("Declare"));
            EXPECT_NE(button->accessibleDescription(), onPlay);
            EXPECT_TRUE(button->accessibleDescription().contains(QStringLiteral("declare")));
            board->speedAction(innings::Speed::mnuSNormal)->trigger();
            EXPECT_EQ(inForce(), QStringList(QStringLiteral("Normal")));
            board->speedAction(innings::Speed::mnussfast)->trigger();
            EXPECT_EQ(inForce(), QStringList(QStringLiteral("Super Fast")));
            break;
        case 1:
            onDeclare = button->accessibleDescription();
            board->declareAction()->trigger(); // No, the box's default
            break;
        case 2: // the first pause after the answer
            EXPECT_EQ(button->text(), QStringLiteral("Stop"));
            EXPECT_EQ(button->accessibleDescription(), onDeclare);
            break;
        default:
            break;
        }
    };
    QTimer::singleShot(0, board, [button] { button->click(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_GE(step, 3);
    EXPECT_EQ(boxes.titles,
              QStringList({QStringLiteral("Declare?"), QStringLiteral("Innings Closed"),
                           QStringLiteral("Play Again?")}));
}

} // namespace
