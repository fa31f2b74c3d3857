// The chain of windows: Intro, then the line-up window, then the scoreboard, and back to a fresh
// line-up after "Play again". It also ends the program: every window disappears at once and
// every running event loop stops.
#pragma once

#include "innings/innings.h"
#include "intro.h"
#include "line_up.h"
#include "scoreboard.h"
#include "services.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace windows {

class GameFlow final : public QObject, public innings::WindowFlow, public innings::Termination {
    Q_OBJECT
public:
    explicit GameFlow(const Services& services, innings::BallObserver* observer = nullptr);
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // Program start: load Intro, centre it and show it.
    void start();

    void playAgain() override;
    void endProgram() override;

    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] Intro* intro() const { return intro_; }
    [[nodiscard]] LineUp* lineUp() const { return lineUp_; }
    [[nodiscard]] Scoreboard* scoreboard() const { return scoreboard_; }

Q_SIGNALS:
    void scoreboardLoaded(Scoreboard* scoreboard);

private:
    void loadLineUp();
    void loadScoreboard();
    // Unloads a window: it disappears now and is destroyed from the event loop, once no
    // handler of its own is running any more.
    void unload(QWidget* window);
    void destroyUnloaded();

    Services services_;
    innings::BallObserver* observer_;
    QPointer<Intro> intro_;
    QPointer<LineUp> lineUp_;
    QPointer<Scoreboard> scoreboard_;
    std::vector<QPointer<QWidget>> unloaded_;
    bool ended_ = false;
};

} // namespace windows
