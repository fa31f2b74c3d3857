// Whether a screen reader runs in the player's session, as the accessibility bus tells it
// (org.a11y.Status.ScreenReaderEnabled, which Orca sets while it runs): the game speaks for
// itself only then. Any assistive tool may set the bus's IsEnabled; that alone means no one
// listens. Read and followed without ever waiting on the bus.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace speech {

class ScreenReader final : public QObject {
    Q_OBJECT
public:
    // The session's, watched from its first use for as long as the program runs.
    static ScreenReader& session();

    // False until the bus has answered, and while nobody answers for it.
    [[nodiscard]] bool running() const { return running_; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    ScreenReader();
    void ask();
    void set(bool running);
    Q_SLOT void propertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

    bool running_ = false;
};

} // namespace speech
