// How the player has set the screen reader to speak, read from its saved settings: the game's own
// voice copies it, so that the news sounds like everything else the player hears, and keeps
// quiet when the player has turned the reader's speech off (a braille display then shows every
// notice).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace speech {

struct ReaderVoice {
    bool speaks = true;
    // On the speech server's scales of -100 to 100; unset, the server's own.
    std::optional<int> rate;
    std::optional<int> pitch;
    std::optional<int> volume;
    QString module;    // the server's output module; empty for the server's default
    QString language;  // as "en" or "en-GB"
    QString voiceName; // one of the module's voices; empty for its default

    friend bool operator==(const ReaderVoice&, const ReaderVoice&) = default;
};

// The reader's settings as it saves them (`user`), with the player's own for `app` (`appFile`,
// which may be empty) laid over the starting profile's. Anything unreadable counts as unset.
[[nodiscard]] ReaderVoice readerVoice(const QByteArray& user, const QByteArray& appFile = {});

// The contents of a settings file at `path`; empty unless it is a file of at most
// kLargestSettings bytes. Never waits on what is in its place (a FIFO, a device).
inline constexpr qint64 kLargestSettings = 1 << 20;
[[nodiscard]] QByteArray settingsFile(const QString& path);

// The settings the screen reader saved in `folder` (its user-settings.conf and
// app-settings/<app>.conf), read afresh.
[[nodiscard]] ReaderVoice readerVoiceIn(const QString& folder, QStringView app);

// The settings the player's screen reader saved for this user, read afresh.
[[nodiscard]] ReaderVoice playerReaderVoice(QStringView app);

} // namespace speech
