// Notices for a player who cannot see the board, paced so that what is heard keeps up with the
// play: routine news is said only while it is fresh and never waits behind other speech;
// important news is always said, in order, once, several close together as one utterance; and
// what the player asks for comes ahead of routine news.
#pragma once

#include "innings/ball_notice.h"
#include "innings/board.h"
#include "innings/services.h"
#include "innings/telling.h"
#include "speech/voice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

class QWidget;

namespace innings {
class Innings;
}

namespace windows {
class Scoreboard;
}

namespace speech {

// Routine news not yet said is dropped this long after its ball: later, it would be heard
// after the next ball's.
inline constexpr std::chrono::milliseconds kRoutineFresh{1500};
// Important news that has waited this long behind answers cuts the one being said, and is not
// cut by the next: a wicket is heard within about three seconds of its ball whatever is pressed.
inline constexpr std::chrono::milliseconds kImportantDue{2000};
// The same question asked again this soon is a key pressed twice, and answered once.
inline constexpr std::chrono::milliseconds kAskedAgain{1000};

class ScreenReader;
class ServerVoice;

class Announcer final {
public:
    // Speaks only while a screen reader runs in the session: through the speech server when one
    // takes the words and the player has not silenced the reader's speech or the game's voice,
    // in the reader's voice, each utterance shown on a braille display beside it; else through
    // accessible notices that are children of `host`, which the reader says (paced as the
    // game's own voice would be) and a braille display shows; and with speech silenced, on the
    // braille display alone, every notice. Without a clock routine news never goes stale.
    explicit Announcer(QWidget* host, innings::Clock* clock = nullptr);
    // Speaks through `voice`, which outlives it, whether or not a screen reader runs; with a
    // `brailleHost`, shows what it says on a braille display through notices that are children
    // of it, as beside the speech server.
    Announcer(Voice& voice, innings::Clock* clock, QWidget* brailleHost = nullptr);
    // The second with a voice, the first without one.
    Announcer(QWidget* host, innings::Clock* clock, Voice* voice);
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;
    ~Announcer();

    // News of the play: a notice of highlight rank is important, any other routine. Important
    // news told with later news is told in its brief words.
    void announce(const QString& text, innings::Rank rank = innings::Rank::Ball);
    void announce(const innings::Notice& notice);
    // What the player asked for: said next, ahead of routine news, and once however often it is
    // asked for while it is still being said, or (for a `topic` other than 0) asked again
    // within kAskedAgain with nothing else asked between.
    void answer(const QString& text, int topic = 0);
    // A box's question, as the box opens: said next, but after the important news being said or
    // waiting, which the box follows; until the box is answered.
    void question(const QString& text);
    void questionAnswered();
    // While the play is too quick to tell ball by ball, its news is said faster than the
    // player's rate (answers never are).
    void setBrisk(bool brisk) { brisk_ = brisk; }
    // The whole of the last utterance that began to be heard, even if it was cut short: what
    // the speech server told begun, or the last notice the screen reader or braille display was
    // given (which never tell). Empty until something has been heard.
    [[nodiscard]] const QString& lastHeard() const { return lastHeard_; }

    // The player's own switch for the game's voice, for every announcer of the program: off, the
    // news goes to the braille display alone.
    [[nodiscard]] static bool voiceSilenced();
    static void silenceVoice(bool silenced);

private:
    enum class Kind : std::uint8_t { Routine, Important, Answer };
    enum class Route : std::uint8_t {
        Nobody,  // no screen reader runs
        Given,   // the voice the announcer was given
        Server,  // the speech server, with braille beside it
        Reader,  // the screen reader says the notices
        Braille, // the braille display alone
    };
    struct Utterance {
        Voice* by;
        int id;
        Kind kind;
        QString text;
        innings::Clock::Time at{};   // of the oldest news in it
        innings::Clock::Time ends{}; // reckoned, for a screen reader that never tells
        bool begun = false;
        bool reckoned = false;
        bool question = false;
        bool waited = false;  // an answer that waited for news, and is not cut by more
        bool stopped = false; // the voice was asked to stop it, and will tell its end
    };

    [[nodiscard]] Route route();
    [[nodiscard]] Voice* server();
    void listen(Voice& voice);
    void began(Voice* by, int id);
    void ended(Voice* by, int id, bool whole);
    [[nodiscard]] innings::Clock::Time now() const;
    void tell(const QString& text, innings::Rank rank, const QString& brief, bool closes);
    void ask(const QString& text, int topic, bool behindNews, bool question);
    void say(const QString& text, Kind kind, innings::Clock::Time at, bool question = false,
             bool waited = false);
    void sayNews();
    void next();
    // Ends the reader's utterances whose reckoned time has passed.
    void settle();
    void wakeAt(innings::Clock::Time at);
    // Whether important news has waited past its due time, or is being said after it.
    [[nodiscard]] bool newsOverdue() const;
    [[nodiscard]] Utterance* speaking();
    // Stops routine news being said; with Kind::Answer, answers too; with Kind::Important,
    // whatever is being said.
    void cutShort(Kind upTo);
    void cut(Utterance& u);
    void forgetAll();

    innings::Clock* clock_;
    QPointer<QWidget> host_;
    ScreenReader* reader_ = nullptr; // none: speaks whether or not one runs
    QPointer<Voice> given_;          // the voice it was given, if any
    QPointer<Voice> server_;         // the session's server, falling back to the notices
    QPointer<ServerVoice> session_;  // the session's server itself
    bool serverAsked_ = false;
    std::optional<ReaderVoice> readerVoice_; // read once a screen reader is known to run
    QPointer<Voice> notices_;                // said by the screen reader
    QPointer<Voice> braille_;                // shown on a braille display alone
    QObject listening_;              // holds the voices' connections for as long as this lives
    QTimer* wake_;                   // a child of listening_
    std::vector<Utterance> uttered_; // to a voice, and not yet over
    int speaking_ = 0;               // the one the voice last began
    Voice* speakingBy_ = nullptr;
    struct News {
        QString text;
        QString brief;
        innings::Clock::Time at{};
        bool closes = false;
    };
    std::vector<News> important_; // waiting for the voice to finish what it says
    QString routine_;             // the newest routine news not yet said
    innings::Clock::Time routineAt_{};
    struct Waiting {
        QString text;
        int topic = 0;
        bool question = false;
    };
    std::vector<Waiting> waiting_; // answers to be said once the important news is, in turn
    bool answersTurn_ = false;     // news has been said while answers waited
    int lastTopic_ = 0;
    innings::Clock::Time lastTopicAt_{};
    bool brisk_ = false;
    QString lastHeard_;
};

// The scoreboard's notices: each ball, the appeal, the button's new meaning, a change of speed
// and, on its key, the whole situation; and the events that keep the figures' descriptions of
// strike, ball and appeal current.
class ScoreboardAnnouncer final : public QObject {
    Q_OBJECT
public:
    // Made by whoever plays `innings` on `board`, and a child of it (`parent`), so that it never
    // outlives the innings it reads. It speaks as the session lets it (the speech server or the
    // screen reader), or through `voice`, which outlives it, each utterance shown in braille.
    ScoreboardAnnouncer(windows::Scoreboard& board, const innings::Innings& innings,
                        innings::Clock& clock, QObject* parent, Voice* voice = nullptr);

    // Once the scoreboard's menus are built: speeds chosen are told, and the Speed menu names
    // the speed in force.
    void watchMenus();
    void changed(const innings::Change& change);
    void ballCompleted(const innings::BallOutcome& ball);
    void speakSituation();
    // One of the innings' boxes has opened with `text`, or has been answered: the game says
    // the box's question and the score itself, so that a key pressed as it opens never loses
    // them, and lets go of them once the box is answered.
    void boxOpened(const QString& text);
    void boxClosed();
    // A review key's answer, said as the situation key's is.
    void answer(const QString& text) { announcer_.answer(text); }
    [[nodiscard]] const QString& lastHeard() const { return announcer_.lastHeard(); }
    // How much of each ball is told from now on (the start: as the speed says).
    void setTelling(innings::Telling telling) { telling_ = telling; }

Q_SIGNALS:
    // The situation key's answer, as it was said.
    void answered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void speedChosen(innings::Speed item);
    void toggleVoice();
    // The menu's description, and which item is in force (none at the pace Play starts at).
    void describeSpeed(const QString& description,
                       std::optional<innings::Speed> inForce = std::nullopt);

    windows::Scoreboard& board_;
    const innings::Innings& innings_;
    Announcer announcer_;
    QString playDescription_; // the button's, as its table gives it, under Play
    innings::Telling telling_ = innings::Telling::AsSpeed;
    // By field: the figures whose description a change of that look alters, found once.
    std::array<QList<QWidget*>, innings::kFields.size()> markedBy_;
};

// The key that speaks the whole situation on the scoreboard.
inline constexpr int kSituationKey = Qt::Key_F9;
// The key that silences the game's own voice, and brings it back: Orca 43 keeps its own speech
// switch (Orca+S) to itself, and binds no bare function key.
inline constexpr int kVoiceKey = Qt::Key_F8;

} // namespace speech
