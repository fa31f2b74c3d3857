// The small interfaces through which the innings reaches its host: the scoreboard's view, the
// listener told of each ball, the clock and the timer behind the pauses, message boxes, the
// window flow, ending the program and the random source. The engine includes nothing else of the
// outside world, and waits for none of it: a pause and a question are states the innings is left
// in, and the host goes on with it from its own event loop.
#pragma once

#include "ball_outcome.h"
#include "board.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace innings {

class Innings;

// Renders the board. Told once for every field, colour or visibility the engine changes, with
// the element's new value, so that rendering needs nothing else; what the view tells a screen
// reader may read the innings and its board as well.
class ScoreboardView {
public:
    virtual ~ScoreboardView() = default;
    virtual void changed(const Change& change) = 0;
};

// Told once for every ball, when it is complete: after the over's bookkeeping on its sixth ball,
// and for the ball that brings the tenth wicket once the innings has been closed on the board,
// before its first message box. `ball` says what it brought; `innings` stands as it left it.
class BallObserver {
public:
    virtual ~BallObserver() = default;
    virtual void ballCompleted(const BallOutcome& ball, const Innings& innings) = 0;
};

// A monotonic clock: midnight and changes of the wall clock do not move it.
class Clock {
public:
    using Time = std::chrono::nanoseconds; // since an arbitrary epoch
    virtual ~Clock() = default;
    [[nodiscard]] virtual Time now() = 0;
};

// Wakes the innings when a pause is over.
class Timer {
public:
    virtual ~Timer() = default;
    // Calls `wake` once, from the host's event loop and never from inside this call, when
    // `deadline` (on the Clock's scale) has come: at once if it has passed. A later request
    // replaces one not yet carried out.
    virtual void wakeAt(Clock::Time deadline, std::function<void()> wake) = 0;
    // Forgets the request not yet carried out, if there is one.
    virtual void cancel() = 0;
};

enum class Buttons : std::uint8_t { Ok, YesNo };
enum class Icon : std::uint8_t { None, Question };
enum class Answer : std::uint8_t { Ok, Yes, No };

// Which of the innings' boxes a box is, so that nobody has to tell them apart by their titles.
enum class Question : std::uint8_t {
    Declare,       // "Declare?": Yes or No
    Declared,      // the declared score; the program ends after it
    InningsClosed, // the all-out score
    PlayAgain,     // "Play Again?": Yes or No
};

struct MessageBox {
    Question question{};
    std::string_view title;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer defaultButton = Answer::Ok;
};

// The innings asks one question at a time; until it is answered, the host keeps the scoreboard's
// controls from acting (the innings ignores them anyway).
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box and returns at once. `answered` is called once with the button the player
    // pressed, from the host's event loop and never from inside this call.
    virtual void open(const MessageBox& box, std::function<void(Answer)> answered) = 0;
    // Closes the box that is open, if one is, without calling back: its innings is gone.
    virtual void cancel() = 0;
};

class WindowFlow {
public:
    virtual ~WindowFlow() = default;
    // "Play again": hide the scoreboard and bring back an empty line-up window. Called as the
    // innings' last step, from the play-again box's answer: the innings may be destroyed only
    // once that call has returned (a deferred deletion).
    virtual void playAgain() = 0;
};

class Termination {
public:
    virtual ~Termination() = default;
    // End the program at once: every window closes. The innings goes no further (it is left
    // waiting, never to be woken), so an implementation only has to stop the host's event
    // loop; it must not exit the process.
    virtual void endProgram() = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from 1 to n.
    virtual int roll(int n) = 0;
};

} // namespace innings
