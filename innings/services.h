// The small interfaces through which the innings reaches its host: the scoreboard's view, the
// listener told of each ball, the clock and event pump behind the pauses, message boxes, the
// window flow, ending the program and the random source. The engine includes nothing else of the
// outside world.
#pragma once

#include "ball_outcome.h"
#include "board.h"

#include <chrono>
#include <cstdint>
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

// Runs the host's pending window events from inside a running handler.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles what events are pending, blocking until at least one has come or `deadline` (on the
    // Clock's scale) has passed, whichever is first. Must not spin.
    virtual void runEventsUntil(Clock::Time deadline) = 0;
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

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and returns the button pressed.
    virtual Answer show(const MessageBox& box) = 0;
};

class WindowFlow {
public:
    virtual ~WindowFlow() = default;
    // "Play again": hide the scoreboard and bring back an empty line-up window. The scoreboard is
    // destroyed only after the click handler that bowled the innings has returned.
    virtual void playAgain() = 0;
};

class Termination {
public:
    virtual ~Termination() = default;
    // End the program at once: every window closes. The engine unwinds itself afterwards, so an
    // implementation only has to stop the host's event loops; it must not exit the process.
    virtual void endProgram() = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from 1 to n.
    virtual int roll(int n) = 0;
};

} // namespace innings
