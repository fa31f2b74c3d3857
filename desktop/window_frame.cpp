#include "desktop/window_frame.h"

#include "desktop/frame_extents.h"

#include <QLayout>
#include <QScreen>
#include <algorithm>

namespace desktop {

Qt::WindowFlags fixedBorderFlags(bool minimiseButton) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

QPoint centredPosition(const QRect& screen, const QSize& frame) {
    return {screen.x() + (screen.width() - frame.width()) / 2,
            screen.y() + (screen.height() - frame.height()) / 2};
}

QPoint placeOnScreen(const QRect& screen, const QSize& frame, bool framed) {
    const QPoint centred = centredPosition(screen, frame);
    const int right = screen.right() + 1 - frame.width();
    const int x = frame.width() > screen.width()
                      ? (framed ? right : screen.left())
                      : std::max(screen.left(), std::min(centred.x(), right));
    // Bottom first, so that a frame taller than the screen ends at its top.
    const int y =
        std::max(screen.top(), std::min(centred.y(), screen.bottom() + 1 - frame.height()));
    return {x, y};
}

namespace {

// Places the client area so that the frame of those margins around it stands where
// placeOnScreen puts it. Before its first show a window's frame is not known to Qt, so it is the
// client area that is placed, inside where the frame will be.
void place(QWidget* window, const QMargins& frame, bool framed) {
    if (const QScreen* screen = window->screen()) {
        const QSize outer = window->size().grownBy(frame);
        const QPoint corner = placeOnScreen(screen->geometry(), outer, framed);
        window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
    }
}

ExpectedFrame placeBeforeShowing(QWidget* window) {
    window->ensurePolished();
    if (QLayout* layout = window->layout()) {
        layout->activate(); // the fixed size of a window built around a layout
    }
    window->adjustSize();
    const ExpectedFrame frame = expectedFrame(window);
    place(window, frame.margins, frame.framed);
    return frame;
}

} // namespace

void center(QWidget* window) {
    placeBeforeShowing(window);
}

void showWindow(QWidget* window) {
    if (!placeBeforeShowing(window).known) {
        whenFramed(window, [window](const QMargins& frame) {
            if (window->isVisible()) {
                place(window, frame, true);
            }
        });
    }
    window->show();
    // Without a window manager nobody else hands out the keyboard: the window asks for it.
    window->activateWindow();
}

} // namespace desktop
