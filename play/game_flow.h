// The chain of windows: Intro, then the line-up window, then the scoreboard with the innings
// played on it, and back to a fresh line-up after "Play again". It also ends the program: every
// window disappears at once and every running event loop stops.
//
// A window the flow lets go is disconnected at once, so that no press already queued for it
// reaches the flow, and is left to Qt's deferred deletion, which waits for every handler running
// in it (the scoreboard's whole innings) to return. Nothing holds a raw pointer to it.
#pragma once

#include "innings/innings.h"
#include "play/innings_controller.h"
#include "play/services.h"
#include "windows/intro.h"
#include "windows/line_up.h"
#include "windows/scoreboard.h"

#include <QObject>
#include <QPointer>

namespace play {

// The program's status after an internal error (EX_SOFTWARE of sysexits.h).
inline constexpr int kInternalErrorStatus = 70;

class GameFlow final : public QObject, public innings::WindowFlow, public innings::Termination {
    Q_OBJECT
public:
    explicit GameFlow(const Services& services, innings::BallObserver* observer = nullptr);
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // Program start: load windows::Intro, centre it and show it.
    void start();

    void playAgain() override;
    void endProgram() override;
    // An internal error: one line on stderr, then the end of the program, with
    // kInternalErrorStatus as its status.
    void fail(const QString& what);

    [[nodiscard]] bool ended() const { return ended_; }
    // What the program returns once its event loop has stopped: 0, or kInternalErrorStatus
    // after a failure.
    [[nodiscard]] int exitStatus() const { return failed_ ? kInternalErrorStatus : 0; }
    [[nodiscard]] windows::Intro* intro() const { return intro_; }
    [[nodiscard]] windows::LineUp* lineUp() const { return lineUp_; }
    [[nodiscard]] windows::Scoreboard* scoreboard() const { return scoreboard_; }
    // The innings played on the scoreboard that is shown, if one is.
    [[nodiscard]] const innings::Innings* innings() const {
        return controller_ ? &controller_->innings() : nullptr;
    }

Q_SIGNALS:
    void scoreboardLoaded(windows::Scoreboard* scoreboard);

private:
    void leaveIntro();
    void loadLineUp();
    void loadScoreboard();
    // Cuts every connection from the object, hides it if it is a window and leaves it to Qt's
    // deferred deletion.
    static void release(QObject* object);

    Services services_;
    innings::BallObserver* observer_;
    QPointer<windows::Intro> intro_;
    QPointer<windows::LineUp> lineUp_;
    QPointer<windows::Scoreboard> scoreboard_;
    QPointer<InningsController> controller_;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace play
