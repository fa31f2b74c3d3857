// Notices for a player who cannot see the board. Qt 6.4 has no announcement event and a screen
// reader ignores name changes away from the focus, but it speaks an accessible notification each
// time one appears: each notice is such an object, never drawn, shown afresh with its words.
#pragma once

#include "innings/ball_notice.h"
#include "innings/board.h"
#include "innings/services.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>

class QWidget;

namespace innings {
class Innings;
}

namespace windows {
class Scoreboard;
}

namespace speech {

// Speaks notices through a few notification objects in turn, so that a screen reader that
// reads a notice's name a moment after it appeared still finds that notice's words.
class Announcer final {
public:
    // The notices are children of `host`, which they leave as it looks, and go with it. Without
    // a clock every notice is spoken; with one, a notice gives way to one of higher rank still
    // being spoken.
    explicit Announcer(QWidget* host, innings::Clock* clock = nullptr);

    void announce(const QString& text, innings::Rank rank = innings::Rank::Ball);
    void announce(const innings::Notice& notice);

private:
    std::array<QWidget*, 4> notices_{};
    std::size_t next_ = 0;
    innings::Clock* clock_;
    QString piece_; // the last notice as it was given, before it was told with another
    innings::Rank speaking_ = innings::Rank::Ball;
    innings::Clock::Time speakingUntil_{};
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

private:
    void speedChosen(innings::Speed item);
    void describeSpeed(const QString& description);

    windows::Scoreboard& board_;
    const innings::Innings& innings_;
    Announcer announcer_;
    // By field: the figures whose description a change of that look alters, found once.
    std::array<QList<QWidget*>, innings::kFields.size()> markedBy_;
};

// The key that speaks the whole situation on the scoreboard.
inline constexpr int kSituationKey = Qt::Key_F9;

} // namespace speech
