#include "windows/window_skeleton.h"

#include "desktop/text.h"
#include "desktop/window_frame.h"

#include <QCloseEvent>
#include <cstdlib>

namespace windows {

using desktop::qText;

void applyWindowSpec(QWidget* window, const WindowSpec& spec) {
    window->setObjectName(qText(spec.name));
    window->setWindowTitle(qText(spec.caption));
    window->setWindowFlags(desktop::fixedBorderFlags(spec.minimiseButton));
}

void Controls::missing(std::string_view window, const std::string& name) {
    qFatal("Bailsnap: the window %.*s has no control %s of the kind its code needs",
           static_cast<int>(window.size()), window.data(), name.c_str());
    std::abort();
}

CloseBox::CloseBox(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
}

bool CloseBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || watched != parent()) {
        return QObject::eventFilter(watched, event);
    }
    // Ignored, so that QWidget::close() leaves the window as it is.
    event->ignore();
    Q_EMIT clicked();
    return true;
}

} // namespace windows
