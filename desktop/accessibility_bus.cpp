#include "desktop/accessibility_bus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QString>

namespace desktop {

namespace {

const char* const kAlwaysOn = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
constexpr int kLauncherMs = 500;
// The registry may be started by the question, as it is by a screen reader's start.
constexpr int kRegistryMs = 1000;
// dbus-send's own timeout covers the reply; this one also its connecting, which has none.
constexpr int kPingMs = kRegistryMs + 250;

// Only a local socket is asked: a D-Bus address may also name a program to run in its place
// (unixexec:), and this one comes from another program.
bool localSocket(const QString& address) {
    return address.startsWith(QLatin1String("unix:")) && !address.contains(QLatin1Char(';'));
}

AccessibilityBus ask() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return AccessibilityBus::Absent; // nor can Qt's bridge find one
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // A launcher not running is not started by the game: a screen reader brings its own.
    get.setAutoStartService(false);
    const QDBusReply<QString> address = bus.call(get, QDBus::Block, kLauncherMs);
    if (!address.isValid()) {
        const QDBusError& error = address.error();
        // Not started on asking, a launcher absent is a name with no owner.
        return error.type() == QDBusError::ServiceUnknown ||
                       error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
                   ? AccessibilityBus::Absent
                   : AccessibilityBus::Silent;
    }
    if (!localSocket(address.value())) {
        return AccessibilityBus::Silent;
    }
    QProcess ping;
    ping.setStandardOutputFile(QProcess::nullDevice());
    ping.setStandardErrorFile(QProcess::nullDevice());
    ping.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--bus=") + address.value(), QStringLiteral("--print-reply"),
                QStringLiteral("--reply-timeout=%1").arg(kRegistryMs),
                QStringLiteral("--dest=org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.freedesktop.DBus.Peer.Ping")});
    const bool answered = ping.waitForFinished(kPingMs) &&
                          ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
    // One still connecting is killed as it goes.
    return answered ? AccessibilityBus::Answering : AccessibilityBus::Silent;
}

} // namespace

AccessibilityBus joinAccessibilityBus() {
    if (qEnvironmentVariableIsSet(kAlwaysOn)) {
        return AccessibilityBus::AlreadySet;
    }
    const AccessibilityBus found = ask();
    if (found != AccessibilityBus::Silent) {
        qputenv(kAlwaysOn, "1");
    }
    return found;
}

} // namespace desktop
