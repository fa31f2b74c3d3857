// The game as a player without a mouse or without sight meets it: a whole game played from the
// keyboard alone, and every figure of the scoreboard read out with what it is, through the
// QAccessible interfaces a screen reader uses.
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_pump.h"
#include "support/fake_host.h"
#include "windows/layout.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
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

using play::VirtualQtPump;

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

    innings::Answer show(const innings::MessageBox& box) override {
        QTimer::singleShot(0, qApp, [this] { answer(); });
        return real_.show(box);
    }

private:
    void answer() {
        QWidget* box = QApplication::activeModalWidget();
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
    VirtualQtPump pump{clock};
    KeyAnsweredBoxes boxes;
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, pump, boxes, random}};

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
    pump.onWait = [&] {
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
    flow.intro()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    flow.lineUp()->pickTeam(0);
    flow.lineUp()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    windows::Scoreboard* board = flow.scoreboard();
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

} // namespace
