#include "desktop/close_requests.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>

namespace desktop {

namespace {

// The widget whose window `window` is, among the top-level ones.
QWidget* widgetOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

class CloseRequests::Handler final : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type != QWindowSystemInterfacePrivate::Close) {
            return QWindowSystemEventHandler::sendEvent(event);
        }
        QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
        QWidget* widget =
            window != nullptr && QGuiApplicationPrivate::instance()->isWindowBlocked(window)
                ? widgetOf(window)
                : nullptr;
        if (widget == nullptr) {
            return QWindowSystemEventHandler::sendEvent(event); // Qt hands it on itself
        }
        // From the event loop, not from inside the window system's event reader.
        QMetaObject::invokeMethod(
            widget,
            [target = QPointer<QWidget>(widget)] {
                if (target != nullptr) {
                    target->close();
                }
            },
            Qt::QueuedConnection);
        return true;
    }
};

CloseRequests::CloseRequests() : handler_(std::make_unique<Handler>()) {
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(handler_.get());
}

CloseRequests::~CloseRequests() {
    QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(handler_.get());
}

} // namespace desktop
