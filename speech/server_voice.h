// The game's own voice: the session's speech server, spoken to in its protocol without ever
// waiting for it. It takes utterances only while the server answers; what it was given and
// could not say whole before the connection ended is told as lost, so that it can be said
// another way. It connects again by itself whenever the server comes back.
#pragma once

#include "speech/ssip_client.h"
#include "speech/voice.h"

#include <chrono>
#include <optional>
#include <vector>

namespace speech {

class ServerVoice final : public Voice {
    Q_OBJECT
public:
    ServerVoice(const SsipAddress& address, SsipTimings timings = {}, QObject* parent = nullptr);

    // 0 unless ready().
    int say(const QString& text, Urgency urgency) override;
    // Sent as this turn of the event loop ends, so that an answer said in place of what is cut
    // reaches the server first (see say()).
    void stop() override;
    void hurry(bool faster) override;
    void follow(const ReaderVoice& reader) override;

    // The server has answered the connection's set-up and takes utterances.
    [[nodiscard]] bool ready() const { return ready_; }
    // The first connection has been made or has failed: until then nobody knows whether the
    // server will speak.
    [[nodiscard]] bool settled() const { return settled_; }

Q_SIGNALS:
    void readyChanged(bool ready);
    // Given to the server and not said whole when the connection ended, or refused by it: no
    // ended() follows for it.
    void lost(int id);

private:
    struct Pending {
        int id = 0;
        Urgency urgency = Urgency::Important;
        qint64 message = -1; // the server's number for it, once it has told it
        bool begun = false;
    };
    // What the server was last told on this connection, unset until it is told.
    struct Sent {
        std::optional<QByteArray> priority;
        std::optional<QByteArray> module;
        std::optional<QByteArray> language;
        std::optional<QByteArray> voiceName;
        std::optional<int> pitch;
        std::optional<int> volume;
        std::optional<int> rate;
    };

    void opened();
    void closed();
    void setUp(const SsipReply& reply, bool last);
    void heard(int code, qint64 message);
    void queued(int id, const SsipReply& reply);
    // The utterance the server has begun and not yet ended, if any.
    [[nodiscard]] const Pending* speaking() const;
    [[nodiscard]] bool stillSpeaking(int id) const;
    // An answer queued in place of `cut`, which is still said.
    void cutFor(int cut);
    // Tells the server whatever setting differs from what it was last told.
    void sync();
    template <typename T>
    void set(const char* name, const std::optional<T>& wanted, std::optional<T>& sent);
    [[nodiscard]] int rate() const;

    SsipClient client_;
    bool ready_ = false;
    bool settled_ = false;
    int lastId_ = 0;
    std::vector<Pending> pending_;
    // Events about a message whose number the server had not yet given when they came.
    std::vector<std::pair<qint64, int>> early_;
    Sent sent_;
    // The player's, from the screen reader; unset for the server's own.
    std::optional<QByteArray> module_;
    std::optional<QByteArray> language_;
    std::optional<QByteArray> voiceName_;
    std::optional<int> pitch_;
    std::optional<int> volume_;
    std::optional<int> readerRate_;
    int serverRate_ = 0; // the server's own, asked on each connection
    bool hurried_ = false;
    bool stopAsked_ = false; // and the STOP not yet sent
};

// How long the server is given to cut, for an answer, what it was saying at a lower priority,
// before it is asked to stop it.
inline constexpr std::chrono::milliseconds kServerCutsWithin{40};

// The session's speech server (SPEECHD_ADDRESS, or the user's own socket), one for the program
// and made on the first call as a child of the application; nullptr when the player asked for
// the screen reader to say the notices (BAILSNAP_SPEECH=screen-reader) or the address cannot be
// read.
[[nodiscard]] ServerVoice* sessionServerVoice();

// What may go to the server as text, or as a setting's value (a single word with `oneWord`):
// line ends and other control characters become spaces; nothing for a value left empty.
[[nodiscard]] QByteArray ssipText(const QString& text);
[[nodiscard]] std::optional<QByteArray> ssipValue(const QString& value, bool oneWord);

} // namespace speech
