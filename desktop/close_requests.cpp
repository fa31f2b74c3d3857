#include "desktop/close_requests.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>

// The hook reads Qt's private window-system events, whose layout and names may change with any
// minor release of Qt. Written and tested against 6.4: when Qt moves, check that
// QWindowSystemInterfacePrivate still has CloseEvent with `window`, installWindowSystemEventHandler
// and removeWindowSystemEventhandler, that QGuiApplicationPrivate::processCloseEvent still drops a
// blocked window's request, and run the close-request tests, then widen this range.
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#error "desktop/close_requests.cpp was written for Qt 6.4: check Qt's window-system events (above)"
#endif

namespace desktop {

class CloseRequests::Handler final : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type != QWindowSystemInterfacePrivate::Close) {
            return QWindowSystemEventHandler::sendEvent(event);
        }
        auto* close = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event);
        QWindow* window = close->window;
        if (window == nullptr || !QGuiApplicationPrivate::instance()->isWindowBlocked(window)) {
            return QWindowSystemEventHandler::sendEvent(event); // Qt hands it on itself
        }
        // As Qt hands on the request of a window that is not blocked: at once, in the order the
        // window system sent it, so that an input queued behind it (a click on a box's Yes) is
        // handled only after the game has ended.
        QCloseEvent closing;
        QCoreApplication::sendEvent(window, &closing);
        close->eventAccepted = closing.isAccepted();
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
