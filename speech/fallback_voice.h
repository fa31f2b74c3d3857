// The game's own voice while the speech server answers, and the screen reader's notices while it
// does not, so that the player is never left without the news; beside the server, each
// utterance is shown on a braille display, whatever the server then does with it.
#pragma once

#include "speech/voice.h"

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <vector>

class QWidget;

namespace speech {

class ServerVoice;

class FallbackVoice final : public Voice {
    Q_OBJECT
public:
    // A child of `host`, whose braille notices it makes. Important news lost with the server is
    // said again, once, by the server when it is back, or by `notices` if it is not back within
    // `retellWithin`.
    FallbackVoice(ServerVoice& server, Voice& notices, QWidget* host,
                  std::chrono::milliseconds retellWithin = std::chrono::seconds(2));

    int say(const QString& text, Urgency urgency) override;
    void stop() override;
    void hurry(bool faster) override;
    void follow(const ReaderVoice& reader) override;

private:
    enum class Route : std::uint8_t {
        Server,
        Notices,
        Waiting // for the server: its first connection not yet made, or lost news to retell
    };
    struct Entry {
        int id;
        Urgency urgency;
        QString text;
        Route route = Route::Waiting;
        int routeId = 0; // the id the server or the notices gave it
        bool retold = false;
    };

    void toServer(Entry& entry);
    void toNotices(Entry& entry);
    void serverReady(bool ready);
    void serverLost(int id);
    void over(Route route, int routeId, bool whole);
    Entry* find(Route route, int routeId);

    QPointer<ServerVoice> server_;
    QPointer<Voice> notices_;
    QPointer<Voice> braille_;
    QTimer retell_;
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

} // namespace speech
