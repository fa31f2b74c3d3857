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

QPoint placeOnScreen(const QRect& screen, const QSize& frame) {
    const QPoint centred = centredPosition(screen, frame);
    // Right and bottom first, so that a frame larger than the screen ends at its top left.
    const int x =
        std::max(screen.left(), std::min(centred.x(), screen.right() + 1 - frame.width()));
    const int y =
        std::max(screen.top(), std::min(centred.y(), screen.bottom() + 1 - frame.height()));
    return {x, y};
}

void center(QWidget* window) {
    window->ensurePolished();
    if (QLayout* layout = window->layout()) {
        layout->activate(); // the fixed size of a window built around a layout
    }
    window->adjustSize();
    if (const QScreen* screen = window->screen()) {
        const QMargins frame = expectedFrameMargins(window);
        const QSize outer = window->size().grownBy(frame);
        // Before its first show a window's frame is not known to Qt, so the client area is
        // placed, inside where the frame will be.
        const QPoint corner = placeOnScreen(screen->geometry(), outer);
        window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
    }
}

void showWindow(QWidget* window) {
    center(window);
    window->show();
    // Without a window manager nobody else hands out the keyboard: the window asks for it.
    window->activateWindow();
}

} // namespace desktop
