// The keys that go back over the innings for a player who cannot see the board, on the
// scoreboard and in its boxes alike: the history entry by entry and wicket by wicket, the last
// thing said again, the facts of the innings, how much is told while it runs, and the keys
// themselves. Each answer is said at once, as the situation key's is.
#pragma once

#include "innings/history_walk.h"
#include "innings/scorebook.h"
#include "innings/telling.h"

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace windows {
class Scoreboard;
}

namespace speech {

class ReviewKeys final : public QObject {
    Q_OBJECT
public:
    // How the keys reach the announcer: its answer, its setting of how much is told, and the
    // last thing the player heard (empty for nothing yet).
    struct Announcing {
        std::function<void(const QString&)> answer;
        std::function<void(innings::Telling)> tell;
        std::function<QString()> lastHeard;
    };
    ReviewKeys(windows::Scoreboard& board, Announcing announcing, QObject* parent);

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& innings);
    // What the player was told on asking (the situation key's answer), for the history.
    void answered(const QString& text);

    [[nodiscard]] const innings::Scorebook& book() const { return book_; }

    // The words of the keys, as H says them and the manual lists them.
    [[nodiscard]] static QString keysNotice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        QKeyCombination combination;
        const char* name = nullptr; // as H says it
        const char* does = nullptr;
        QString (ReviewKeys::*answer)() = nullptr;
    };
    static const std::array<Key, 15>& table();
    void press(const Key& key);
    QString entry(std::optional<std::size_t> at, const char* none);
    QString wicket(std::optional<std::size_t> at, const char* none);

    QString previousEntry();
    QString nextEntry();
    QString firstEntry();
    QString latestEntry();
    QString previousWicket();
    QString nextWicket();
    QString again();
    QString batsmen();
    QString partnership();
    QString over();
    QString fallOfWickets();
    QString extras();
    QString total();
    QString telling();
    QString keys();

    windows::Scoreboard& board_;
    Announcing announcing_;
    innings::Scorebook book_;
    innings::HistoryWalk walk_{book_};
    innings::Telling telling_ = innings::Telling::AsSpeed;
};

} // namespace speech
