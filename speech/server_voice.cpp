#include "speech/voice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>

#ifdef BAILSNAP_HAVE_SPEECHD
#include <algorithm>
#include <atomic>
#include <libspeechd.h>
#include <memory>
#endif

namespace speech {

#ifdef BAILSNAP_HAVE_SPEECHD

namespace {

// The speech server's priorities: a notification is dropped while anything else (the screen
// reader too) is being said, and is cut by a newer one; a message waits its turn and is cut only
// by an "important" one, which is said at once, ahead of messages waiting (the screen reader
// says its key echo and its own words as messages).
SPDPriority priorityOf(Urgency urgency) {
    switch (urgency) {
    case Urgency::Routine:
        return SPD_NOTIFICATION;
    case Urgency::Important:
        return SPD_MESSAGE;
    case Urgency::Answer:
        return SPD_IMPORTANT;
    }
    return SPD_MESSAGE;
}

class ServerVoice final : public Voice {
public:
    explicit ServerVoice(SPDConnection* connection) : connection_(connection) {
        current.store(this);
        connection_->callback_begin = &ServerVoice::begun;
        connection_->callback_end = &ServerVoice::over;
        connection_->callback_cancel = &ServerVoice::over;
        spd_set_notification_on(connection_, SPD_BEGIN);
        spd_set_notification_on(connection_, SPD_END);
        spd_set_notification_on(connection_, SPD_CANCEL);
    }
    ~ServerVoice() override {
        current.store(nullptr);
        spd_close(connection_);
    }
    ServerVoice(const ServerVoice&) = delete;
    ServerVoice& operator=(const ServerVoice&) = delete;

    int say(const QString& text, Urgency urgency) override {
        const int id = spd_say(connection_, priorityOf(urgency), text.toUtf8().constData());
        return id > 0 ? id : 0;
    }
    void stop() override { spd_stop(connection_); }
    void hurry(bool faster) override {
        if (faster != hurried_) {
            hurried_ = faster;
            setRate();
        }
    }
    void follow(const ReaderVoice& reader) override {
        if (!reader.module.isEmpty()) {
            spd_set_output_module(connection_, reader.module.toUtf8().constData());
        }
        if (!reader.language.isEmpty()) {
            spd_set_language(connection_, reader.language.toUtf8().constData());
        }
        if (!reader.voiceName.isEmpty()) {
            spd_set_synthesis_voice(connection_, reader.voiceName.toUtf8().constData());
        }
        if (reader.pitch) {
            spd_set_voice_pitch(connection_, *reader.pitch);
        }
        if (reader.volume) {
            spd_set_volume(connection_, *reader.volume);
        }
        rate_ = reader.rate.value_or(serverRate_);
        setRate();
    }

private:
    void setRate() {
        spd_set_voice_rate(connection_, hurried_ ? std::min(100, rate_ + kHurry) : rate_);
    }

    // Told on the client library's own thread: handed on to the thread the voice lives in.
    static void begun(std::size_t id, std::size_t, SPDNotificationType) {
        if (ServerVoice* voice = current.load()) {
            QMetaObject::invokeMethod(
                voice, [voice, id] { Q_EMIT voice->began(static_cast<int>(id)); },
                Qt::QueuedConnection);
        }
    }
    static void over(std::size_t id, std::size_t, SPDNotificationType type) {
        if (ServerVoice* voice = current.load()) {
            const bool whole = type == SPD_EVENT_END;
            QMetaObject::invokeMethod(
                voice, [voice, id, whole] { Q_EMIT voice->ended(static_cast<int>(id), whole); },
                Qt::QueuedConnection);
        }
    }

    // Half as fast again, or nearly, on the server's scale of -100 to 100.
    static constexpr int kHurry = 60;

    static inline std::atomic<ServerVoice*> current{nullptr};
    SPDConnection* connection_;
    const int serverRate_ = spd_get_voice_rate(connection_); // the server's own
    int rate_ = serverRate_;                                 // the player's
    bool hurried_ = false;
};

std::unique_ptr<Voice> openServer() {
    // A player who wants the screen reader to say the notices, and its braille display to show
    // them, asks for it; otherwise the game speaks for itself whenever a server is running.
    if (qEnvironmentVariable("BAILSNAP_SPEECH") == QLatin1String("screen-reader")) {
        return nullptr;
    }
    // The address the player's session gives (SPEECHD_ADDRESS, or the user's own socket). A
    // socket that is not there is not tried: the library loses a little memory on each attempt
    // that fails.
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    free(error); // NOLINT(cppcoreguidelines-no-malloc): the library's own allocation
    error = nullptr;
    if (address == nullptr) {
        return nullptr;
    }
    if (address->method == SPD_METHOD_UNIX_SOCKET &&
        !QFileInfo::exists(QString::fromLocal8Bit(address->unix_socket_name))) {
        SPDConnectionAddress__free(address);
        return nullptr;
    }
    // No server is started for the game: one runs already wherever a screen reader does.
    SPDConnection* connection =
        spd_open2("bailsnap", "notices", nullptr, SPD_MODE_THREADED, address, 0, &error);
    SPDConnectionAddress__free(address);
    free(error); // NOLINT(cppcoreguidelines-no-malloc): the library's own allocation
    if (connection == nullptr) {
        return nullptr;
    }
    return std::make_unique<ServerVoice>(connection);
}

} // namespace

Voice* serverVoice() {
    static const std::unique_ptr<Voice> voice = openServer();
    return voice.get();
}

#else

Voice* serverVoice() {
    return nullptr;
}

#endif

} // namespace speech
