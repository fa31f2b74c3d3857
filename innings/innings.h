// One innings played on one scoreboard: the over loop with its pauses, the outcome tables,
// extras, appeals and dismissals, the close of the innings and the declaration. Its procedures
// keep the scoreboard's names (`startit`, `over1`, `definate2`); the click handlers are the
// entry points a host calls from its event loop.
#pragma once

#include "board.h"
#include "outcome_tables.h"
#include "services.h"
#include "speeds.h"

#include <array>
#include <string>

namespace innings {

// The eleven names of a line-up, in batting order, as UTF-8.
using Names = std::array<std::string, kBatsmen>;

// Everything the innings needs of its host.
struct Host {
    ScoreboardView* view; // none for a headless innings, which need tell nobody what it changes
    Clock& clock;
    EventPump& pump;
    MessageBoxes& messageBoxes;
    WindowFlow& flow;
    Termination& termination;
    RandomSource& random;
};

class Innings {
public:
    explicit Innings(const Host& host, BallObserver* observer = nullptr);

    // The scoreboard's load: the eleven names go to the scorecard.
    void load(const Names& names);

    // Event handlers. Each returns once its work is done or the program has ended.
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

    // Ends the program from outside the innings (a window's close box): the host's loops are
    // told to stop, and no further step of any running procedure runs.
    void endProgram();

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
    // Thrown once the program has ended, to unwind every running procedure up to the handler
    // that the host called; it never leaves this class.
    struct ProgramEnded {};

    template <typename Procedure> void handle(Procedure procedure);
    void throwIfEnded() const;
    [[noreturn]] void endTheProgram();

    // The innings, in the scoreboard's own procedures.
    void startit();
    void over1();
    void showruns();
    // What a pause waits for. The delay is looked up afresh at every check, so a speed chosen
    // during the pause acts on that very pause.
    enum class Delay : std::uint8_t { Ball, Appeal };
    void overtimer() { pause(Delay::Ball); }
    void overtimer2() { pause(Delay::Appeal); }
    void pause(Delay which);
    [[nodiscard]] double delay(Delay which) const {
        return which == Delay::Ball ? balldelay_ : appealdelay_;
    }
    void changestrike();
    void slight1on();
    void slight2on();
    void randomvar() { playBall(kRandomvar); }
    void randomvar2() { playBall(kRandomvar2); }
    void randomvar3() { playBall(kRandomvar3); }
    void randomvar4() { playBall(kRandomvar4); }
    void playBall(const BallTable& table);
    void dotball();
    void run1() { runs(kRun1); }
    void run2() { runs(kRun2); }
    void run3() { runs(kRun3); }
    void run4() { runs(kRun4); }
    void run6() { runs(kRun6); }
    void runs(const RunsRow& row);
    void extraball();
    void appeal2();
    void definate2();
    void innsend();
    Answer confirmdeclare();
    [[noreturn]] void declare1();
    void ballCompleted();

    // Field writes; each tells the view when something changed.
    template <typename T> void set(Field field, T value, int index);
    void setNumber(Field field, int value, int index = 0) { set(field, Number(value), index); }
    void addNumber(Field field, int runs) { setNumber(field, board_.number(field).value() + runs); }
    void setText(Field field, Text text, int index = 0) { set(field, text, index); }
    void setColour(Field field, Colour colour, int index = 0) { set(field, colour, index); }
    void setShown(Field field, Shown shown, int index = 0) { set(field, shown, index); }
    Answer ask(const MessageBox& box);

    Host host_;
    BallObserver* observer_;
    Board board_;
    bool ended_ = false;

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
