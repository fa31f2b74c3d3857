// Names meant to break a label, one kind at a time: each goes into all eleven line-up boxes,
// then a whole innings is played. The scorecard shows the name as typed, as plain text; no
// control of the scoreboard moves or changes size, the window keeps its size, and the text
// stays inside its column, at load and when the innings has closed.
#include "desktop/fonts.h"
#include "host/clock_folded_random.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/open_box.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

namespace {

struct HostileName {
    const char* kind;
    QString text;
};

void PrintTo(const HostileName& n, std::ostream* out) {
    *out << n.kind;
}

const HostileName kNames[] = {
    {"tenThousandCharacters", QString(10000, QLatin1Char('W'))},
    {"emoji", QString::fromUtf8("\xF0\x9F\x8F\x8F \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD Bat")},
    {"combiningMarks", QString::fromUtf8("e\xCC\x81\xCC\x81\xCC\x81 Zalgo\xCD\x9C\xCD\xA1")},
    {"rightToLeft",
     QString::fromUtf8("\xD8\xB9\xD9\x85\xD8\xB1\xD8\xA7\xD9\x86 \xD7\xA9\xD7\x9C\xD7\x95")},
    {"boldMarkup", QStringLiteral("<b>bold</b>")},
    {"imageMarkup", QStringLiteral("<img src=x>")},
    {"controlCharacters", QStringLiteral("tab\there\x01\x1b[31m\r\nbell\x07")},
};

// Every control of the scoreboard by name, with the window's own size under "".
using Geometry = std::map<QString, QRect>;

Geometry geometryOf(const windows::Scoreboard& board) {
    Geometry g{{QString(), QRect(QPoint(), board.size())}};
    for (const QWidget* w : board.client()->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty()) {
            g[w->objectName()] = w->geometry();
        }
    }
    return g;
}

QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A game on virtual time up to its scoreboard, the line-up filled with `name`.
struct Game {
    host::VirtualClock clock;
    host::ClockFoldedRandom random{20240601, clock};
    play::VirtualQtTimer timer{clock};
    play::QtMessageBoxes boxes;
    play::GameFlow flow{{clock, timer, boxes, random}};

    windows::Scoreboard* toScoreboard(const QString& name) {
        flow.start();
        button(flow.intro(), "Command1")->click();
        for (int i = 0; i < innings::kBatsmen; ++i) {
            flow.lineUp()->nameBox(i)->setText(name);
        }
        button(flow.lineUp(), "Command1")->click();
        QCoreApplication::processEvents();
        return flow.scoreboard();
    }
};

// The layout of a scoreboard loaded with plain names.
const Geometry& reference() {
    static const Geometry g = [] {
        Game game;
        return geometryOf(*game.toScoreboard(QStringLiteral("W.G.Grace")));
    }();
    return g;
}

class HostileNames : public ::testing::TestWithParam<HostileName> {
protected:
    // The names as the scorecard shows them, the layout unmoved, and the text inside its box:
    // the row bar's grey shows just left and right of every name.
    static void expectShownInPlace(windows::Scoreboard& board, const QString& name) {
        const QImage image = board.client()->grab().toImage();
        EXPECT_EQ(geometryOf(board), reference());
        for (int i = 0; i < innings::kBatsmen; ++i) {
            const auto* label =
                static_cast<QLabel*>(board.control(QStringLiteral("lbatname(%1)").arg(i)));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), name) << i;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << i;
            const QRect box = label->geometry();
            for (const int x : {box.left() - 1, box.right() + 1}) {
                EXPECT_EQ(QColor(image.pixel(x, box.center().y())), QColor(0xC0, 0xC0, 0xC0))
                    << "row " << i << " at x " << x;
            }
        }
    }
};

TEST_P(HostileNames, areShownLiterallyAndMoveNothing) {
    const QString& name = GetParam().text;
    Game game;
    windows::Scoreboard* board = game.toScoreboard(name);
    ASSERT_NE(board, nullptr);
    expectShownInPlace(*board, name);

    // At "Innings Closed" every row is grey again; "  Play again?" is answered No.
    bool closed = false;
    QObject::connect(&game.boxes, &play::QtMessageBoxes::opened, &game.boxes,
                     [&](QMessageBox* box, const innings::MessageBox& asked) {
                         if (!closed && asked.question == innings::Question::InningsClosed) {
                             closed = true;
                             expectShownInPlace(*board, name);
                         }
                         QTimer::singleShot(0, box, [box] {
                             box->button(box->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok
                                                                                  : QMessageBox::No)
                                 ->click();
                         });
                     });
    board->playButton()->click();
    EXPECT_TRUE(support::runUntil([&game] { return game.flow.ended(); }));
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(OneKindAtATime, HostileNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<HostileName>& p) {
                             return std::string(p.param.kind);
                         });

} // namespace
