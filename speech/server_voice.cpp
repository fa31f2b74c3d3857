#include "speech/server_voice.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace speech {

namespace {

// The speech server's priorities: a notification is dropped while anything else (the screen
// reader too) is being said, and is cut by a newer one; a message waits its turn and is cut only
// by an "important" one, which is said at once, ahead of messages waiting (the screen reader
// says its key echo and its own words as messages).
QByteArray priorityOf(Urgency urgency) {
    switch (urgency) {
    case Urgency::Routine:
        return "notification";
    case Urgency::Important:
        return "message";
    case Urgency::Answer:
        return "important";
    }
    return "message";
}

// The server's scale for rate, pitch and volume, whatever a file or the server says.
constexpr int kLowest = -100;
constexpr int kHighest = 100;
int onScale(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, kLowest, kHighest));
}
std::optional<int> onScale(const std::optional<int>& value) {
    return value ? std::optional<int>(onScale(*value)) : std::nullopt;
}

// Half as fast again, or nearly.
constexpr int kHurry = 60;
// A voice's name or a language is a few words at most; a longer one is not a setting.
constexpr qsizetype kLongestValue = 200;
constexpr std::size_t kEarlyEvents = 32;

bool isBreak(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QString withoutBreaks(QString text) {
    for (QChar& c : text) {
        if (isBreak(c)) {
            c = u' ';
        }
    }
    return text;
}

// The user part of the name the server lists the game under: a word, as the protocol wants.
QByteArray userName() {
    QByteArray user = qgetenv("USER");
    const bool word = !user.isEmpty() && std::all_of(user.begin(), user.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
    return word ? user : QByteArray("unknown");
}

} // namespace

QByteArray ssipText(const QString& text) {
    return withoutBreaks(text).toUtf8();
}

std::optional<QByteArray> ssipValue(const QString& value, bool oneWord) {
    const QString words = withoutBreaks(value).simplified();
    if (words.isEmpty() || words.size() > kLongestValue || (oneWord && words.contains(u' '))) {
        return std::nullopt;
    }
    return words.toUtf8();
}

ServerVoice::ServerVoice(const SsipAddress& address, SsipTimings timings, QObject* parent)
    : Voice(parent), client_(address, timings, this) {
    connect(&client_, &SsipClient::opened, this, &ServerVoice::opened);
    connect(&client_, &SsipClient::lost, this, &ServerVoice::closed);
    connect(&client_, &SsipClient::told, this, &ServerVoice::heard);
    client_.open();
}

void ServerVoice::opened() {
    sent_ = {};
    // A server that will not tell when an utterance begins and ends cannot be paced: it is
    // dropped.
    client_.send("SET self CLIENT_NAME " + userName() + ":bailsnap:notices",
                 [this](const SsipReply& r) { setUp(r, false); });
    for (const char* event : {"BEGIN", "END", "CANCEL"}) {
        client_.send(QByteArray("SET self NOTIFICATION ") + event + " on",
                     [this](const SsipReply& r) { setUp(r, false); });
    }
    client_.send("GET RATE", [this](const SsipReply& r) {
        // Whatever number it answers, the rate stays on the scale.
        bool number = false;
        const qint64 rate = r.lines.value(0).trimmed().toLongLong(&number);
        serverRate_ = number ? onScale(rate) : 0;
        sent_.rate = serverRate_;
        setUp(r, true);
    });
}

void ServerVoice::setUp(const SsipReply& reply, bool last) {
    if (!reply.ok()) {
        client_.drop();
        return;
    }
    if (last) {
        ready_ = true;
        settled_ = true;
        sync();
        Q_EMIT readyChanged(true);
    }
}

void ServerVoice::closed() {
    const bool wasReady = std::exchange(ready_, false);
    const bool firstTold = !std::exchange(settled_, true);
    early_.clear();
    stopAsked_ = false;
    const std::vector<Pending> pending = std::exchange(pending_, {});
    for (const Pending& p : pending) {
        Q_EMIT lost(p.id);
    }
    if (wasReady || firstTold) {
        Q_EMIT readyChanged(false);
    }
}

// An answer said in place of what is cut goes to the server before the STOP. Stopped first,
// the server at once begins whatever another program gave it meanwhile (the screen reader's
// echo of the very key), and an important message that comes a moment after that has begun
// does not cut it: the answer would wait for it. Queued first, the answer is what the server
// says next; what it cuts is stopped once the answer is queued, only if it is still said:
// another answer, which the server never cuts for one, or news that the server, which cuts a
// lower priority for an important message, has not cut within kServerCutsWithin.
int ServerVoice::say(const QString& text, Urgency urgency) {
    if (!ready_) {
        return 0;
    }
    const Pending* current = speaking();
    const int cut = std::exchange(stopAsked_, false) && current != nullptr ? current->id : 0;
    if (cut != 0 && urgency != Urgency::Answer) {
        client_.send("STOP self");
    }
    const int id = ++lastId_;
    pending_.push_back({id, urgency});
    sync();
    set("PRIORITY", std::optional<QByteArray>(priorityOf(urgency)), sent_.priority);
    const bool answerCuts = cut != 0 && urgency == Urgency::Answer;
    client_.send(
        "SPEAK",
        [this, id, cut, answerCuts](const SsipReply& r) {
            queued(id, r);
            if (answerCuts) {
                cutFor(cut);
            }
        },
        ssipText(text));
    client_.watch(true);
    return ready_ ? id : 0;
}

const ServerVoice::Pending* ServerVoice::speaking() const {
    const auto it =
        std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.begun; });
    return it != pending_.end() ? &*it : nullptr;
}

bool ServerVoice::stillSpeaking(int id) const {
    const Pending* current = speaking();
    return current != nullptr && current->id == id;
}

void ServerVoice::cutFor(int cut) {
    if (!stillSpeaking(cut)) {
        return;
    }
    if (speaking()->urgency == Urgency::Answer) {
        client_.send("STOP self");
        return;
    }
    QTimer::singleShot(kServerCutsWithin, this, [this, cut] {
        if (ready_ && stillSpeaking(cut)) {
            client_.send("STOP self");
        }
    });
}

void ServerVoice::queued(int id, const SsipReply& reply) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) {
        return;
    }
    bool number = false;
    const qint64 message = reply.lines.value(0).trimmed().toLongLong(&number);
    if (!reply.ok() || !number) {
        pending_.erase(it);
        client_.watch(!pending_.empty());
        Q_EMIT lost(id);
        return;
    }
    it->message = message;
    // The server may tell an event of the message before its number.
    std::vector<std::pair<qint64, int>> early;
    std::swap(early, early_);
    for (const auto& [about, code] : early) {
        if (about == message) {
            heard(code, about);
        } else {
            early_.emplace_back(about, code);
        }
    }
}

void ServerVoice::heard(int code, qint64 message) {
    constexpr int kBegin = 701;
    constexpr int kEnd = 702;
    constexpr int kCancel = 703;
    if (code != kBegin && code != kEnd && code != kCancel) {
        return;
    }
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [message](const Pending& p) { return p.message == message; });
    if (it == pending_.end()) {
        early_.emplace_back(message, code);
        if (early_.size() > kEarlyEvents) {
            early_.erase(early_.begin());
        }
        return;
    }
    const int id = it->id;
    if (code == kBegin) {
        it->begun = true;
        Q_EMIT began(id);
        return;
    }
    pending_.erase(it);
    client_.watch(!pending_.empty());
    Q_EMIT ended(id, code == kEnd);
}

void ServerVoice::stop() {
    if (!ready_ || stopAsked_) {
        return;
    }
    // Sent as this turn of the event loop ends, unless an utterance said in its place takes it
    // first (see say()).
    stopAsked_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(stopAsked_, false) && ready_) {
                client_.send("STOP self");
            }
        },
        Qt::QueuedConnection);
}

void ServerVoice::hurry(bool faster) {
    hurried_ = faster;
}

void ServerVoice::follow(const ReaderVoice& reader) {
    module_ = ssipValue(reader.module, true);
    language_ = ssipValue(reader.language, true);
    voiceName_ = ssipValue(reader.voiceName, false);
    pitch_ = onScale(reader.pitch);
    volume_ = onScale(reader.volume);
    readerRate_ = onScale(reader.rate);
    if (ready_) {
        sync();
    }
}

int ServerVoice::rate() const {
    const int base = readerRate_.value_or(serverRate_);
    return std::min(kHighest, base + (hurried_ ? kHurry : 0));
}

template <typename T>
void ServerVoice::set(const char* name, const std::optional<T>& wanted, std::optional<T>& sent) {
    if (!wanted || wanted == sent) {
        return;
    }
    sent = wanted;
    QByteArray value;
    if constexpr (std::is_same_v<T, int>) {
        value = QByteArray::number(*wanted);
    } else {
        value = *wanted;
    }
    client_.send(QByteArray("SET self ") + name + ' ' + value);
}

void ServerVoice::sync() {
    set("OUTPUT_MODULE", module_, sent_.module);
    set("LANGUAGE", language_, sent_.language);
    set("SYNTHESIS_VOICE", voiceName_, sent_.voiceName);
    set("PITCH", pitch_, sent_.pitch);
    set("VOLUME", volume_, sent_.volume);
    set("RATE", std::optional<int>(rate()), sent_.rate);
}

ServerVoice* sessionServerVoice() {
    static QPointer<ServerVoice> voice;
    static bool made = false;
    if (made) {
        return voice;
    }
    made = true;
    // A player who wants the screen reader to say the notices, and its braille display to show
    // them, asks for it.
    if (qEnvironmentVariable("BAILSNAP_SPEECH") == QLatin1String("screen-reader")) {
        return nullptr;
    }
    // No server is started for the game: one runs already wherever a screen reader does. Where
    // the session names no runtime folder, the server keeps its socket in the user's cache.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = QDir::homePath() + QStringLiteral("/.cache");
    }
    const std::optional<SsipAddress> address =
        ssipAddress(qEnvironmentVariable("SPEECHD_ADDRESS"), runtime);
    if (address) {
        voice = new ServerVoice(*address, {}, QCoreApplication::instance());
    }
    return voice;
}

Voice* serverVoice() {
    return sessionServerVoice();
}

} // namespace speech
