// What says a notice aloud: the speech server itself while one answers, or else the screen
// reader, through accessible notices. The announcer decides what is said and when; a voice only
// says it and tells when each utterance is over.
#pragma once

#include "speech/reader_settings.h"

#include <QObject>
#include <QString>

namespace speech {

enum class Urgency : std::uint8_t {
    Routine,   // said only if the voice is free at once, else dropped
    Important, // queued behind what the voice says now, and never dropped by it
    Answer,    // said at once, ahead of what waits, cutting short what any program says now
};

class Voice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Begins `text` and gives the utterance's id, or 0 when the voice cannot take it at all.
    virtual int say(const QString& text, Urgency urgency) = 0;
    // Cuts the utterance being said now; those queued behind it follow.
    virtual void stop() = 0;
    // What is said from now on is said faster than the player's rate, or again at it: news
    // that waits behind other news catches up rather than falls behind.
    virtual void hurry(bool /*faster*/) {}
    // Speaks from now on with the voice, rate, pitch and volume the player's screen reader is
    // set to, the rate being what hurry() starts from.
    virtual void follow(const ReaderVoice& /*reader*/) {}

Q_SIGNALS:
    // The utterance has begun to be heard (a voice that cannot tell says nothing).
    void began(int id);
    // The utterance is over: said to its end (`whole`), or dropped or cut. Always told later
    // than say().
    void ended(int id, bool whole);
};

// The speech server of the player's session, one for the program, which connects to the server
// whenever it runs and takes utterances only while it answers (see server_voice.h); nullptr when
// the player asked for the screen reader to say the notices.
[[nodiscard]] Voice* serverVoice();

} // namespace speech
