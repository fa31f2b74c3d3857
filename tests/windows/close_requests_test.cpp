// The close box of a window that stands behind a message box: the box is not modal to Qt, so the
// window's close request reaches it as at any other moment, and its close handler ends the game.
// The request is the one a window system sends a window (QWindow::close()).
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_timer.h"
#include "support/fake_host.h"
#include "support/open_box.h"

#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(CloseRequests, aCloseRequestToAWindowBehindABoxEndsTheGame) {
    host::VirtualClock clock;
    play::VirtualQtTimer timer{clock};
    play::QtMessageBoxes boxes;
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, timer, boxes, random}};
    flow.start();
    QWidget* intro = flow.intro();
    boxes.setOwner(intro);
    bool answered = false;
    boxes.open({.question = innings::Question::Declare,
                .title = "Declare?",
                .text = "Are you sure you want to declare?",
                .buttons = innings::Buttons::YesNo,
                .icon = innings::Icon::Question,
                .defaultButton = innings::Answer::No},
               [&](innings::Answer) { answered = true; });
    ASSERT_NE(support::openMessageBox(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box blocks the window behind it";

    intro->windowHandle()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(flow.ended()) << "the close request did not reach the window behind the box";
    EXPECT_EQ(support::openMessageBox(), nullptr);
    EXPECT_FALSE(answered);
}

} // namespace
