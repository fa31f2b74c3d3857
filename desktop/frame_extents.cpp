/*
 * Tells a window how wide a border the X11 window manager will put round it, before it is framed
 * where that can be learnt, and afterwards by a callback. Both entry points first look for a
 * working X11 connection, then go to the one WindowManagerWord kept for it. That object asks the
 * window manager through window properties, and also watches property events through a native
 * event filter. Extents seen there are remembered, so they serve as the answer for later windows
 * when asking gets none. Widths stay in screen pixels until they are handed out, scaled for the
 * window concerned.
 */
#include "desktop/frame_extents.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace desktop {

namespace {

// xcb allocates its replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Left, right, top, bottom, in the screen's pixels, as _NET_FRAME_EXTENTS has them.
using Extents = std::array<std::uint32_t, 4>;

// Waits for the server's reply. The 0 makes the server create a name it does not know yet, so
// XCB_ATOM_NONE here means that the request failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a property, empty if it is not set.
std::vector<std::uint32_t> propertyItems(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t name, xcb_atom_t type) {
    // The 4096 counts 32-bit units, so at most 16384 bytes are read and a longer list is cut
    // there.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr),
        &std::free);
    // A property that is not set comes back as a reply with format 0, not as a null one.
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make the 4 items of a frame's extents.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<Extents> extentsOf(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t extents) {
    const std::vector<std::uint32_t> e =
        propertyItems(connection, window, extents, XCB_ATOM_CARDINAL);
    if (e.size() != 4) {
        return std::nullopt;
    }
    return Extents{e[0], e[1], e[2], e[3]};
}

// Qt places windows in its own pixels, which a scale factor makes larger than the screen's.
QMargins logical(const Extents& e, const QWidget* window) {
    const qreal ratio = window->devicePixelRatioF();
    const auto to = [ratio](std::uint32_t pixels) {
        return qRound(static_cast<qreal>(pixels) / ratio);
    };
    // QMargins takes left, top, right, bottom, so the middle two change places: extents 4, 4, 30,
    // 6 at ratio 2 become left 2, top 15, right 2, bottom 3.
    return {to(e[0]), to(e[2]), to(e[1]), to(e[3])};
}

// What the game has learnt of its window manager on this connection, and the windows waiting to
// hear of their frames. A child of the application, so that a new application starts afresh.
class WindowManagerWord final : public QObject, public QAbstractNativeEventFilter {
public:
    WindowManagerWord(xcb_connection_t* connection, QObject* application)
        : QObject(application), connection_(connection),
          request_(atom(connection, "_NET_REQUEST_FRAME_EXTENTS")),
          extents_(atom(connection, "_NET_FRAME_EXTENTS")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // QAbstractNativeEventFilter takes itself off the event dispatcher as it goes.
    ~WindowManagerWord() override = default;
    WindowManagerWord(const WindowManagerWord&) = delete;
    WindowManagerWord& operator=(const WindowManagerWord&) = delete;

    // The QPointer turns null when the application deletes its child, so a stale object is not
    // reused. A changed connection replaces the object, and with it what was learnt and who was
    // waiting.
    static WindowManagerWord* of(xcb_connection_t* connection) {
        static QPointer<WindowManagerWord> word;
        if (word == nullptr || word->connection_ != connection) {
            delete word.data();
            word = new WindowManagerWord(connection, QCoreApplication::instance());
        }
        return word;
    }

    // Answers from the best source at hand: the window manager's reply, then the extents last seen
    // on a window, then none. The first flag says that a window manager was found, the second that
    // the margins are known.
    ExpectedFrame expect(QWidget* window) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (screen == nullptr) {
            return {};
        }
        const std::vector<std::uint32_t> supported = propertyItems(
            connection_, screen->root, atom(connection_, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
        if (supported.empty()) {
            return {}; // no window manager: nothing frames the window
        }
        // A failed atom request must not count as supported, whatever the list holds.
        const auto listed = [&](xcb_atom_t a) {
            return a != XCB_ATOM_NONE &&
                   std::find(supported.begin(), supported.end(), a) != supported.end();
        };
        if (!silent_ && listed(request_) && listed(extents_)) {
            if (const std::optional<Extents> e = ask(screen->root, window)) {
                return {logical(*e, window), true, true};
            }
            // Without this each further window could block for the full wait again.
            silent_ = true; // and asked no more
        }
        if (learnt_) {
            return {logical(*learnt_, window), true, true};
        }
        return {{}, true, false};
    }

    // winId() creates the native window if need be, so the id stored is the one a later event will
    // name. Entries of destroyed widgets are cleared here, as no event may come for them.
    void whenFramed(QWidget* window, std::function<void(const QMargins&)> then) {
        std::erase_if(waiting_, [](const Waiting& w) { return w.window == nullptr; });
        waiting_.push_back({static_cast<xcb_window_t>(window->winId()), window, std::move(then)});
    }

    // Returns false on every path, so Qt still handles each event itself.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; the mask drops it to leave the plain
        // type.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->atom != extents_ || notify->state != XCB_PROPERTY_NEW_VALUE) {
            return false;
        }
        // The event carries only the property's name, so the value is fetched, and may be gone by
        // now.
        const std::optional<Extents> e = extentsOf(connection_, notify->window, extents_);
        if (!e) {
            return false;
        }
        // The game's windows are all framed alike: what one was given, the next will be.
        learnt_ = *e;
        const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                                     [&](const Waiting& w) { return w.id == notify->window; });
        if (at != waiting_.end()) {
            // Taken out of the list before the call: the callback may call whenFramed, which
            // changes waiting_ and would invalidate the iterator. It also means that each
            // registration is answered once.
            const Waiting waiting = std::move(*at);
            waiting_.erase(at);
            if (waiting.window != nullptr) {
                waiting.then(logical(*e, waiting.window));
            }
        }
        return false;
    }

private:
    struct Waiting {
        xcb_window_t id;
        QPointer<QWidget> window;
        std::function<void(const QMargins&)> then;
    };

    // Blocks the calling thread, polling the property about every millisecond, since no events are
    // processed meanwhile. Extents already set on the window are returned on the first pass.
    std::optional<Extents> ask(xcb_window_t root, QWidget* window) {
        const auto id = static_cast<xcb_window_t>(window->winId());
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = request_;
        // Sent to the root window with the substructure masks, because that is where a window
        // manager listens for clients' requests.
        xcb_send_event(connection_, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        // A window manager that answers does so at once by setting the property; a bound keeps
        // a busy or broken one from holding the window back for long.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until) {
            if (const std::optional<Extents> e = extentsOf(connection_, id, extents_)) {
                return e;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    xcb_connection_t* connection_;
    xcb_atom_t request_;
    xcb_atom_t extents_;
    bool silent_ = false;
    // In screen pixels, because the next window may have another scale.
    std::optional<Extents> learnt_;
    std::vector<Waiting> waiting_;
};

// Null on a platform other than X11, or once the connection has failed.
xcb_connection_t* x11Connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    return connection != nullptr && xcb_connection_has_error(connection) == 0 ? connection
                                                                              : nullptr;
}

} // namespace

ExpectedFrame expectedFrame(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    return connection != nullptr ? WindowManagerWord::of(connection)->expect(window)
                                 : ExpectedFrame{};
}

// Without an X11 connection the callback is dropped and never called.
void whenFramed(QWidget* window, std::function<void(const QMargins&)> then) {
    if (xcb_connection_t* connection = x11Connection()) {
        WindowManagerWord::of(connection)->whenFramed(window, std::move(then));
    }
}

} // namespace desktop
