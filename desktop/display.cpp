#include "desktop/display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace desktop {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool waylandAnswers() {
    // libwayland's own default, when WAYLAND_DISPLAY is not set.
    std::string path = environment("WAYLAND_DISPLAY");
    if (path.empty()) {
        path = "wayland-0";
    }
    if (path.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return false;
        }
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answered =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

bool x11Answers() {
    if (environment("DISPLAY").empty()) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

// What a platform of Qt needs to show the game, by the name before its arguments.
enum class Needs { X11, Wayland, Nothing, Unfit };

Needs needsOf(std::string_view base) {
    if (base == "xcb") {
        return Needs::X11;
    }
    if (base == "wayland" || base == "wayland-egl" || base == "wayland-generic") {
        return Needs::Wayland;
    }
    // offscreen draws into memory, vnc serves the windows to a VNC viewer.
    if (base == "offscreen" || base == "vnc") {
        return Needs::Nothing;
    }
    // eglfs, linuxfb, minimalegl and vkkhrdisplay want a screen of their own and abort or crash
    // on a desktop; minimal has no fonts; any other name is no platform of Qt.
    return Needs::Unfit;
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ';');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

// Qt's messages while a PlatformStart lives, and the handler it replaced.
QtMessageHandler previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<HeldMessage> held;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, QString::fromUtf8(context.category), text});
        return;
    }
    // What Qt said first of the platform before it gave up ("could not connect to display :1"),
    // rather than its later "Could not load the Qt platform plugin", which names no cause.
    QString reason;
    for (const HeldMessage& m : held) {
        if (m.category.startsWith(QStringLiteral("qt.qpa")) && m.type != QtDebugMsg) {
            reason = m.text.section(QLatin1Char('\n'), 0, 0);
            break;
        }
    }
    const std::string platform = environment("QT_QPA_PLATFORM");
    std::fprintf(stderr, "bailsnap: cannot open a display: the %s platform did not start%s%s\n",
                 platform.c_str(), reason.isEmpty() ? "" : ": ", qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

std::optional<std::string> choosePlatform() {
    const std::string asked = environment("QT_QPA_PLATFORM");
    std::vector<std::string> candidates = split(asked);
    if (candidates.empty()) {
        // Qt's own order: Wayland first in a Wayland session, then X11.
        if (!environment("WAYLAND_DISPLAY").empty() ||
            environment("XDG_SESSION_TYPE") == "wayland") {
            candidates.emplace_back("wayland");
        }
        candidates.emplace_back("xcb");
    }
    std::string tried;
    for (const std::string& candidate : candidates) {
        const std::string base = candidate.substr(0, candidate.find(':'));
        const Needs needs = needsOf(base);
        const bool answers = needs == Needs::Nothing || (needs == Needs::X11 && x11Answers()) ||
                             (needs == Needs::Wayland && waylandAnswers());
        if (answers) {
            setenv("QT_QPA_PLATFORM", candidate.c_str(), 1);
            return std::nullopt;
        }
        tried += (tried.empty() ? "" : ", ") + base;
        switch (needs) {
        case Needs::X11:
            tried += " (no X server answers DISPLAY)";
            break;
        case Needs::Wayland:
            tried += " (no compositor answers WAYLAND_DISPLAY)";
            break;
        default:
            tried += " (cannot show the game)";
            break;
        }
    }
    if (asked.empty()) {
        return "bailsnap: cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY names one "
               "that answers\n";
    }
    return "bailsnap: cannot open a display: QT_QPA_PLATFORM=" + asked + " tried " + tried +
           "; the game runs on xcb, wayland, offscreen or vnc\n";
}

PlatformStart::PlatformStart() {
    held.clear();
    previousHandler = qInstallMessageHandler(holdMessage);
}

void PlatformStart::forget() {
    held.clear();
}

PlatformStart::~PlatformStart() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : held) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(m.type, context, m.text);
    }
    held.clear();
}

std::optional<std::string> scaleProblem() {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const double scale = screen->devicePixelRatio();
        if (std::isfinite(scale) && scale >= kLeastScale && scale <= kMostScale) {
            continue;
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "bailsnap: the windows' scale comes to %g (from QT_SCALE_FACTOR, "
                      "QT_SCREEN_SCALE_FACTORS or QT_FONT_DPI); the game is shown at scales from "
                      "%g to %g\n",
                      scale, kLeastScale, kMostScale);
        return std::string(line);
    }
    return std::nullopt;
}

} // namespace desktop
