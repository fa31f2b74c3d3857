// One innings played on one scoreboard: the over loop with its pauses, the outcome tables,
// extras, appeals and dismissals, the close of the innings and the declaration. Its procedures
// keep the scoreboard's names (`startit`, `over1`, `definate2`); the click handlers are the
// entry points a host calls from its event loop. The procedures that wait (a pause, a question)
// are coroutines: each wait leaves the innings suspended and returns to the host, whose timer
// or box goes on with it, so no handler ever runs inside another.
#pragma once

#include "board.h"
#include "outcome_tables.h"
#include "services.h"
#include "speeds.h"
#include "task.h"

#include <array>
#include <coroutine>
#include <string>
#include <utility>

namespace innings {

// The eleven names of a line-up, in batting order, as UTF-8.
using Names = std::array<std::string, kBatsmen>;

// Everything the innings needs of its host.
struct Host {
    ScoreboardView* view; // none for a headless innings, which need tell nobody what it changes
    Clock& clock;
    Timer& timer;
    MessageBoxes& messageBoxes;
    WindowFlow& flow;
    Termination& termination;
    RandomSource& random;
};

class Innings {
public:
    explicit Innings(const Host& host, BallObserver* observer = nullptr);
    // A pause or a question left open is withdrawn from the host: nothing calls back into an
    // innings that is gone.
    ~Innings();
    Innings(const Innings&) = delete;
    Innings& operator=(const Innings&) = delete;

    // The scoreboard's load: the eleven names go to the scorecard.
    void load(const Names& names);

    // Event handlers. Each returns as soon as the innings waits (a pause, a box) or its work is
    // done; while a box is open, the clicks do nothing.
    void Command1_Click();
    void mnuFileDeclare_Click();
    // Every Speed menu item's handler: its row of the speed table sets the pauses. A host binds
    // the items from that table; each item's own name stands for it below.
    void chooseSpeed(Speed item);
    void mnussfast_Click() { chooseSpeed(Speed::mnussfast); }
    void mnuSVeryFast_Click() { chooseSpeed(Speed::mnuSVeryFast); }
    void mnuSFast_Click() { chooseSpeed(Speed::mnuSFast); }
    void mnuSNormal_Click() { chooseSpeed(Speed::mnuSNormal); }
    void mnuSSlow_Click() { chooseSpeed(Speed::mnuSSlow); }

    // Ends the program from outside the innings (a window's close box): the host's loop is
    // told to stop, and no further step of any procedure runs.
    void endProgram();

    // Where the innings waits: in a pause before or in a ball, or for a box's answer.
    [[nodiscard]] bool pausing() const { return sleeping_ != nullptr; }
    [[nodiscard]] bool asking() const { return asking_ != nullptr; }

    [[nodiscard]] const Board& board() const { return board_; }
    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] int wickets() const { return wickets_; }
    [[nodiscard]] int oversdone() const { return oversdone_; }
    [[nodiscard]] int ballno() const { return ballno_; }
    [[nodiscard]] bool bat1onstrike() const { return bat1onstrike_; }
    [[nodiscard]] int strikerno() const { return strikerno_; }
    [[nodiscard]] double balldelay() const { return balldelay_; }
    [[nodiscard]] double appealdelay() const { return appealdelay_; }
    [[nodiscard]] std::string_view howout() const { return howout_; }
    // The ball under way as far as it has gone (an appeal awaiting its verdict, or decided), else
    // the last ball completed; not bowled before the first ball.
    [[nodiscard]] const BallOutcome& ball() const { return ball_; }

private:
    // The waits. A Pause lasts until the timer wakes the innings; an Ask until the box is
    // answered, and gives the answer; a Halt for ever, once the program has ended.
    // A pause: it lasts until the timer wakes the innings once its delay has passed. An awaiter,
    // not a coroutine of its own, since one comes before every ball.
    enum class Delay : std::uint8_t { Ball, Appeal };
    struct Pause {
        Innings& innings;
        Delay which;
        [[nodiscard]] bool await_ready() const {
            innings.pausing_ = {innings.host_.clock.now(), which};
            return false;
        }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    // The box asked is kept in the innings (`question_`), so that the awaiter is trivially
    // destroyed: GCC 12 destroys a co_await expression's temporaries twice.
    struct Ask {
        Innings& innings;
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        // Not [[nodiscard]]: an OK box is awaited for its closing alone.
        Answer await_resume() const noexcept { return innings.answer_; }
    };
    using Halt = std::suspend_always;

    void start(Task& procedure, Task started);
    void timeUp();
    void answered(Answer answer);
    void goOn(std::coroutine_handle<> waiting);
    void armTimer();
    Task endTheProgram();

    // The innings, in the scoreboard's own procedures.
    Task startit();
    Task over1();
    void showruns();
    // What a pause waits for. The delay is looked up afresh at every wake, so a speed chosen
    // during the pause acts on that very pause.
    Pause overtimer() { return {*this, Delay::Ball}; }
    Pause overtimer2() { return {*this, Delay::Appeal}; }
    [[nodiscard]] double delay(Delay which) const {
        return which == Delay::Ball ? balldelay_ : appealdelay_;
    }
    void changestrike();
    void slight1on();
    void slight2on();
    // Each plays one ball, and is true when the ball brings an appeal, which the over loop then
    // stages: only an appeal waits, so only it is a coroutine.
    bool randomvar() { return playBall(kRandomvar); }
    bool randomvar2() { return playBall(kRandomvar2); }
    bool randomvar3() { return playBall(kRandomvar3); }
    bool randomvar4() { return playBall(kRandomvar4); }
    bool playBall(const BallTable& table);
    void dotball();
    void run1() { runs(kRun1); }
    void run2() { runs(kRun2); }
    void run3() { runs(kRun3); }
    void run4() { runs(kRun4); }
    void run6() { runs(kRun6); }
    void runs(const RunsRow& row);
    void extraball();
    Task appeal2();
    void definate2();
    Task innsend();
    // The click handlers' work after Play: the offer to declare, from the button or the menu.
    Task offerToDeclare();
    Task declareFromMenu();
    Ask confirmdeclare();
    Ask inningsClosedBox();
    Ask playAgainQuestion();
    Ask declaredBox();
    Task declare1();
    void ballCompleted();

    // Field writes; each tells the view when something changed.
    template <typename T> void set(Field field, T value, int index);
    void setNumber(Field field, int value, int index = 0) { set(field, Number(value), index); }
    void addNumber(Field field, int runs) { setNumber(field, board_.number(field).value() + runs); }
    void setText(Field field, Text text, int index = 0) { set(field, text, index); }
    void setColour(Field field, Colour colour, int index = 0) { set(field, colour, index); }
    void setShown(Field field, Shown shown, int index = 0) { set(field, shown, index); }
    Ask ask(MessageBox box) {
        question_ = std::move(box);
        return {*this};
    }

    Host host_;
    BallObserver* observer_;
    Board board_;
    bool ended_ = false;

    // The innings being bowled, from Play on; and a click handler's question asked during one
    // of its pauses (or before Play), which holds the innings where it stands until answered.
    Task play_;
    Task handler_;
    // Where the procedures wait: at most one sleeps in a pause, at most one asks.
    std::coroutine_handle<> sleeping_;
    std::coroutine_handle<> asking_;
    struct Pausing {
        Clock::Time start;
        Delay which;
    };
    Pausing pausing_{};
    MessageBox question_;
    Answer answer_ = Answer::Ok;

    int wickets_ = 0;
    int oversdone_ = 0;
    int ballno_ = 1;
    bool bat1onstrike_ = true;
    int strikerno_ = 1;
    std::string_view howout_;
    BallOutcome ball_;
    double balldelay_ = kPlayBallDelay;
    double appealdelay_ = kPlayAppealDelay;
};

} // namespace innings
