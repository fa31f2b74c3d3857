#include "speech/reader_settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace speech {

namespace {

// The reader keeps its own scales (rate 0–99 about 50, pitch and volume 0–9) and turns them into
// the server's as below; the game does the same, so that a setting sounds the same in both.
int onServerScale(double value, double top, int step, int offset) {
    return static_cast<int>(step * std::clamp(value, 0.0, top) - offset);
}

QJsonObject objectIn(const QByteArray& file) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject{};
}

// What the player set over the reader's own defaults: each key of `over` in place of the
// same key of `under`, whole (a profile's voices replace all the voices).
QJsonObject laidOver(QJsonObject under, const QJsonObject& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        under.insert(it.key(), it.value());
    }
    return under;
}

// Orca names the module's own choice of voice "<module> default voice" in the player's language
// ("voix par défaut espeak-ng"): in every translation the module's name stands as a word of its
// own beside other words, which no voice of the module's list is named like.
bool isDefaultVoice(const QString& name, const QString& module) {
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return words.size() > 1 && words.contains(module);
}

QString profileOf(const QJsonObject& general) {
    const QJsonArray starting = general.value(QLatin1String("startingProfile")).toArray();
    const QString named = starting.at(1).toString();
    return named.isEmpty() ? QStringLiteral("default") : named;
}

} // namespace

ReaderVoice readerVoice(const QByteArray& user, const QByteArray& appFile) {
    const QJsonObject saved = objectIn(user);
    QJsonObject general = saved.value(QLatin1String("general")).toObject();
    const QString profile = profileOf(general);
    general = laidOver(general,
                       saved.value(QLatin1String("profiles")).toObject().value(profile).toObject());
    general = laidOver(general, objectIn(appFile)
                                    .value(QLatin1String("profiles"))
                                    .toObject()
                                    .value(profile)
                                    .toObject()
                                    .value(QLatin1String("general"))
                                    .toObject());

    ReaderVoice voice;
    voice.speaks = general.value(QLatin1String("enableSpeech")).toBool(true);
    const QJsonArray server = general.value(QLatin1String("speechServerInfo")).toArray();
    const QString module = server.at(1).toString();
    if (module != QLatin1String("default")) {
        voice.module = module;
    }
    const QJsonObject settings = general.value(QLatin1String("voices"))
                                     .toObject()
                                     .value(QLatin1String("default"))
                                     .toObject();
    const auto number = [&settings](const char* key) -> std::optional<double> {
        const QJsonValue value = settings.value(QLatin1String(key));
        if (!value.isDouble() || !std::isfinite(value.toDouble())) {
            return std::nullopt;
        }
        return value.toDouble();
    };
    if (const auto rate = number("rate")) {
        voice.rate = onServerScale(*rate, 99, 2, 98);
    }
    if (const auto pitch = number("average-pitch")) {
        voice.pitch = onServerScale(*pitch, 9, 20, 90);
    }
    if (const auto gain = number("gain")) {
        voice.volume = onServerScale(*gain, 9, 15, 35);
    }
    const QJsonObject family = settings.value(QLatin1String("family")).toObject();
    const QString language = family.value(QLatin1String("lang")).toString();
    const QString dialect = family.value(QLatin1String("dialect")).toString();
    if (!language.isEmpty()) {
        voice.language = dialect.isEmpty() ? language : language + u'-' + dialect;
    }
    // Without a saved module the reader speaks through the server's default one, "default".
    const QString name = family.value(QLatin1String("name")).toString();
    if (!isDefaultVoice(name, module.isEmpty() ? QStringLiteral("default") : module)) {
        voice.voiceName = name;
    }
    return voice;
}

QByteArray settingsFile(const QString& path) {
    // Opened without waiting for a writer (a FIFO in its place) and read only when it is a file
    // of a settings file's size: a device or a huge file is nobody's settings.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= kLargestSettings) {
        // Read to a byte past the bound, in case the file grew since.
        bytes.resize(static_cast<qsizetype>(kLargestSettings) + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += n;
        }
        bytes.resize(got > kLargestSettings ? 0 : got);
    }
    ::close(fd);
    return bytes;
}

ReaderVoice readerVoiceIn(const QString& folder, QStringView app) {
    const QDir dir(folder);
    return readerVoice(settingsFile(dir.filePath(QStringLiteral("user-settings.conf"))),
                       settingsFile(dir.filePath(QStringLiteral("app-settings/%1.conf").arg(app))));
}

ReaderVoice playerReaderVoice(QStringView app) {
    return readerVoiceIn(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/orca"),
                         app);
}

} // namespace speech
