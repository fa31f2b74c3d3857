// The close box of a window that stands behind a message box: Qt drops the window system's close
// request of a blocked window, and desktop::CloseRequests hands it to the window, whose close
// handler ends the game. Sent here as the window system sends it, through Qt's window-system
// interface; fails as soon as the hook stops taking the request (a newer Qt, a changed event).
#include "desktop/close_requests.h"
#include "host/virtual_time.h"
#include "play/game_flow.h"
#include "play/qt_services.h"
#include "play/virtual_qt_pump.h"
#include "support/fake_host.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

namespace {

TEST(CloseRequests, aCloseRequestToAWindowBehindABoxEndsTheGame) {
    host::VirtualClock clock;
    play::VirtualQtPump pump{clock};
    play::QtMessageBoxes boxes;
    fakes::ScriptedRandom random;
    play::GameFlow flow{{clock, pump, boxes, random}};
    const desktop::CloseRequests closeRequests;
    flow.start();
    QWidget* intro = flow.intro();
    boxes.setOwner(intro);

    bool blocked = false;
    bool ended = false;
    QTimer::singleShot(0, qApp, [&] {
        QWindow* window = intro->windowHandle();
        blocked = QGuiApplicationPrivate::instance()->isWindowBlocked(window);
        QWindowSystemInterface::handleCloseEvent(window);
        QWindowSystemInterface::flushWindowSystemEvents();
        ended = flow.ended();
        // Without the hook the box would wait for an answer that never comes.
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->hide();
        }
    });
    boxes.show({.question = innings::Question::Declare,
                .title = "Declare?",
                .text = "Are you sure you want to declare?",
                .buttons = innings::Buttons::YesNo,
                .icon = innings::Icon::Question,
                .defaultButton = innings::Answer::No});
    EXPECT_TRUE(blocked) << "the box did not block the window behind it";
    EXPECT_TRUE(ended) << "the close request did not reach the window behind the box";
}

} // namespace
