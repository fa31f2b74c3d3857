#include "speech/screen_reader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace speech {

namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kScreenReaderEnabled = QStringLiteral("ScreenReaderEnabled");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

ScreenReader& ScreenReader::session() {
    static ScreenReader* const watch = new ScreenReader;
    return *watch;
}

ScreenReader::ScreenReader() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // From any sender: naming the service would have Qt ask the bus for its owner, and wait.
    // Only the accessibility bus's launcher has this object.
    bus.connect(QString(), kBusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A launcher started again (or first started after the game) is asked afresh; once it has
    // gone, nobody says a screen reader runs.
    auto* launcher = new QDBusServiceWatcher(kBusService, bus,
                                             QDBusServiceWatcher::WatchForRegistration |
                                                 QDBusServiceWatcher::WatchForUnregistration,
                                             this);
    connect(launcher, &QDBusServiceWatcher::serviceRegistered, this, &ScreenReader::ask);
    connect(launcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { set(false); });
    ask();
}

void ScreenReader::ask() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kScreenReaderEnabled;
    // Asked of a launcher already running, never started by the question: a launcher started so
    // would have Qt's own bridge see it come and ask it, blocking, while it is still starting.
    get.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // No launcher, or one that does not know: nobody is said to listen.
                set(!reply.isError() && reply.value().variant().toBool());
                call->deleteLater();
            });
}

void ScreenReader::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                     const QStringList& invalidated) {
    if (interface != kStatus) {
        return;
    }
    if (const auto it = changed.find(kScreenReaderEnabled); it != changed.end()) {
        set(it->toBool());
    } else if (invalidated.contains(kScreenReaderEnabled)) {
        ask();
    }
}

void ScreenReader::set(bool running) {
    if (running != running_) {
        running_ = running;
        Q_EMIT runningChanged(running);
    }
}

} // namespace speech
