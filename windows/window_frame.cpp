#include "window_frame.h"

#include <QScreen>

namespace windows {

Qt::WindowFlags fixedBorderFlags(bool minimiseButton) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

void applyWindowSpec(QWidget* window, const WindowSpec& spec) {
    window->setObjectName(
        QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
    window->setWindowTitle(
        QString::fromUtf8(spec.caption.data(), static_cast<qsizetype>(spec.caption.size())));
    window->setWindowFlags(fixedBorderFlags(spec.minimiseButton));
}

QPoint centredPosition(const QRect& screen, const QSize& frame) {
    return {screen.x() + (screen.width() - frame.width()) / 2,
            screen.y() + (screen.height() - frame.height()) / 2};
}

void center(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    window->move(centredPosition(screen->geometry(), window->frameGeometry().size()));
}

} // namespace windows
