// The game's message boxes as they open: wide enough for their whole caption in a window
// manager's or Qt's own title bar, with their text, icon and buttons as Qt lays them out, and
// the width a box already had when its caption fitted.
#include "play/qt_services.h"
#include "support/open_box.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Opened {
    int width = 0;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

Opened open(const innings::MessageBox& box) {
    QWidget owner;
    owner.resize(652, 347);
    owner.show();
    play::QtMessageBoxes boxes;
    boxes.setOwner(&owner);
    Opened seen;
    bool answered = false;
    boxes.open(box, [&](innings::Answer) { answered = true; });
    QCoreApplication::processEvents();
    QMessageBox* shown = boxes.openBox();
    EXPECT_NE(shown, nullptr);
    if (shown != nullptr) {
        seen = {shown->width(), shown->text(), shown->icon(), shown->standardButtons()};
        shown->buttons().front()->click();
    }
    EXPECT_TRUE(support::runUntil([&] { return answered; }));
    return seen;
}

// The widest need measured: Qt's own title bar on Wayland (weston) centres the caption, a title
// font of about 13 px, between its icon and its three buttons, which take about 70 px on each
// side; openbox and icewm need less.
int widthForCaption(const QString& caption) {
    QFont font;
    font.setPixelSize(13);
    return QFontMetrics(font).horizontalAdvance(caption) + 2 * 70;
}

TEST(MessageBoxes, eachIsWideEnoughForItsCaptionAndKeepsItsContents) {
    struct Case {
        innings::MessageBox box;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int widthBefore; // as Qt laid it out for its text alone
    };
    const Case cases[] = {
        {{innings::Question::InningsClosed, "Innings Closed", "Innings closed at 123 all out"},
         QMessageBox::NoIcon,
         QMessageBox::Ok,
         180},
        {{innings::Question::PlayAgain, "Play Again?", "  Play again?", innings::Buttons::YesNo,
          innings::Icon::Question, innings::Answer::Yes},
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No,
         0},
        {{innings::Question::Declare, "Declare?", "Are you sure you want to declare?",
          innings::Buttons::YesNo, innings::Icon::Question, innings::Answer::No},
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No,
         240},
    };
    for (const Case& c : cases) {
        const QString caption =
            QString::fromUtf8(c.box.title.data(), static_cast<qsizetype>(c.box.title.size()));
        SCOPED_TRACE(caption.toStdString());
        const Opened seen = open(c.box);
        EXPECT_GE(seen.width, widthForCaption(caption));
        EXPECT_EQ(seen.text, QString::fromStdString(c.box.text));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        // A box whose caption already fitted keeps its width.
        if (c.widthBefore >= widthForCaption(caption)) {
            EXPECT_EQ(seen.width, c.widthBefore);
        }
    }
}

} // namespace
