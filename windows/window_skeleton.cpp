#include "windows/window_skeleton.h"

#include "desktop/window_frame.h"

namespace windows {

void applyWindowSpec(QWidget* window, const WindowSpec& spec) {
    window->setObjectName(
        QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
    window->setWindowTitle(
        QString::fromUtf8(spec.caption.data(), static_cast<qsizetype>(spec.caption.size())));
    window->setWindowFlags(desktop::fixedBorderFlags(spec.minimiseButton));
}

} // namespace windows
