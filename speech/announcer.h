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

class Announcer final {
public:
    // Speaks through the speech server when one answers and a screen reader listens that the
    // player has not silenced, in the reader's voice, and shows each utterance on a braille
    // display; else through accessible notices that are children of `host`, which the reader
    // says and a braille display shows. Without a clock routine news never goes stale.
    explicit Announcer(QWidget* host, innings::Clock* clock = nullptr);
    // Speaks through `voice`, which outlives it; with a `brailleHost`, shows what it says on a
    // braille display through notices that are children of it, as beside the speech server.
    Announcer(Voice& voice, innings::Clock* clock, QWidget* brailleHost = nullptr);
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;
    ~Announcer();

    // News of the play: a notice of highlight rank is important, any other routine. Important
    // news told with later news is told in its brief words.
    void announce(const QString& text, innings::Rank rank = innings::Rank::Ball);
    void announce(const innings::Notice& notice);
    // What the player asked for: said next, ahead of routine news, and once however often it is
    // asked for while it is still being said.
    void answer(const QString& text);
    // While the play is too quick to tell ball by ball, its news is said faster than the
    // player's rate (answers never are).
    void setBrisk(bool brisk) { brisk_ = brisk; }

private:
    enum class Kind : std::uint8_t { Routine, Important, Answer };
    struct Utterance {
        int id;
        Kind kind;
        QString text;
        bool begun = false;
    };

    Voice& voice();
    void listen(Voice& voice);
    void began(int id);
    [[nodiscard]] innings::Clock::Time now() const;
    void tell(const QString& text, innings::Rank rank, const QString& brief, bool closes);
    void say(const QString& text, Kind kind);
    void ended(int id, bool whole);
    void next();
    // Stops routine news being said; with Kind::Answer, whatever is being said.
    void cutShort(Kind upTo);

    innings::Clock* clock_;
    QPointer<QWidget> host_;
    QPointer<Voice> notices_; // the host's, for when no speech server answers
    QPointer<Voice> voice_;
    QPointer<Voice> braille_;      // beside the speech server, what it says for a braille display
    QObject listening_;            // holds the voice's connection for as long as this lives
    std::vector<Utterance> given_; // to the voice, and not yet over
    int speaking_ = 0;             // the one the voice last began
    struct News {
        QString text;
        QString brief;
        innings::Clock::Time at{};
        bool closes = false;
    };
    std::vector<News> important_; // waiting for the voice to finish what it says
    QString routine_;             // the newest routine news not yet said
    innings::Clock::Time routineAt_{};
    bool brisk_ = false;
};

// The scoreboard's notices: each ball, the appeal, the button's new meaning, a change of speed
// and, on its key, the whole situation; and the events that keep the figures' descriptions of
// strike, ball and appeal current.
class ScoreboardAnnouncer final : public QObject {
    Q_OBJECT
public:
    // Made by whoever plays `innings` on `board`, and a child of it (`parent`), so that it never
    // outlives the innings it reads.
    ScoreboardAnnouncer(windows::Scoreboard& board, const innings::Innings& innings,
                        innings::Clock& clock, QObject* parent);

    // Once the scoreboard's menus are built: speeds chosen are told, and the Speed menu names
    // the speed in force.
    void watchMenus();
    void changed(const innings::Change& change);
    void ballCompleted(const innings::BallOutcome& ball);
    void speakSituation();
    // A review key's answer, said as the situation key's is.
    void answer(const QString& text) { announcer_.answer(text); }
    // How much of each ball is told from now on (the start: as the speed says).
    void setTelling(innings::Telling telling) { telling_ = telling; }

Q_SIGNALS:
    // The situation key's answer, as it was said.
    void answered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void speedChosen(innings::Speed item);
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

} // namespace speech
