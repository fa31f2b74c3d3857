// Plays innings from arbitrary bytes on a virtual event loop: they are read, as the game asks for
// them, as the draws of the random source, as what the player does inside each pause (speed
// keys, Declare from the button or the menu, closing the window, two of these presses one behind
// the other, a press held for the pause after the tenth verdict, or nothing), as the answers to
// message boxes, as the moments a box is closed under the player's hand and as a box left open
// past its pause's end with the controls pressed behind it. Up to three innings are played
// through "  Play again?". The oracle: the board's invariants after every ball, the declared
// score as the board shows it, no declaration offered to a side all out, nothing drawn or
// changed and no second box while a box is open, the loop never running dry with the innings
// unfinished, and once the program has ended or the scoreboard has been left, no pause, no box
// and no change of the board, whatever the player or a late timer or answer does.
#include "innings/innings.h"
#include "support/invariants.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using innings::Answer;
using innings::Board;
using innings::Field;

// The input as a stream. Once it runs dry every read gives 0xFF: the player waits, every ball is
// an appeal given out and every question is answered No, so the game ends within ten balls.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0xFF; }
    [[nodiscard]] bool dry() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "innings fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// What the player does when the game looks at its events.
enum class Action : std::uint8_t {
    Wait,     // nothing happens until the pause is over
    HalfWait, // nothing happens for half of what is left of the pause
    Speed,    // F1 to F5
    Declare,  // the Command1 button, while it offers to declare
    MenuDeclare,
    Close,       // the window's close box
    TwoPresses,  // two of the button, the menu and the close box, queued one behind the other
    InLastPause, // the button or the menu, pressed in the pause after the tenth verdict
};

// The controls behind the actions that press twice or wait for the last pause.
enum class Control : std::uint8_t { Button, Menu, CloseBox };

struct Presses {
    Control first;
    Control second;
};

// Pressed twice, each with the other, and each beside the close box, either way round.
constexpr std::array<Presses, 7> kTwoPresses{{{Control::Button, Control::Button},
                                              {Control::Menu, Control::Menu},
                                              {Control::Button, Control::Menu},
                                              {Control::Menu, Control::Button},
                                              {Control::Button, Control::CloseBox},
                                              {Control::CloseBox, Control::Button},
                                              {Control::CloseBox, Control::Menu}}};

Action actionOf(std::uint8_t b) {
    if (b >= 0x88) {
        return Action::Wait;
    }
    if (b >= 0x80) {
        return b < 0x84 ? Action::TwoPresses : Action::InLastPause;
    }
    static constexpr std::array<Action, 8> actions{
        Action::HalfWait, Action::HalfWait,    Action::Speed, Action::Speed,
        Action::Declare,  Action::MenuDeclare, Action::Close, Action::Wait};
    return actions[b % actions.size()];
}

class FuzzHost final : public innings::Clock,
                       public innings::ScoreboardView,
                       public innings::MessageBoxes,
                       public innings::WindowFlow,
                       public innings::Termination,
                       public innings::RandomSource,
                       public innings::BallObserver {
public:
    explicit FuzzHost(Bytes& bytes) : bytes_(bytes) {}

    // Plays innings after innings until the program ends or the input has had enough.
    void play() {
        for (int n = 0; n < kMaxInnings && !ended_; ++n) {
            wentAgain_ = false;
            queued_.clear();
            held_.reset();
            lastWake_ = nullptr;
            lastAnswered_ = nullptr;
            checker_ = std::make_unique<invariants::BallChecker>();
            innings_ = std::make_unique<innings::Innings>(
                innings::Host{this, *this, timer_, *this, *this, *this, *this}, this);
            innings_->load({});
            // A few things may happen before Play: a speed key, File > Declare, closing. The
            // button itself is Play, and a press queued behind it is handled in the first pause.
            // The player answers a box before going on.
            bool playPressed = false;
            for (int k = bytes_.next() % 4; k > 0 && !ended_ && !playPressed; --k) {
                const Action action = actionOf(bytes_.next());
                if (action == Action::Declare) {
                    break;
                }
                if (action != Action::TwoPresses) {
                    act(action);
                    run();
                    continue;
                }
                const Presses two = twoPresses();
                for (const Control c : {two.first, two.second}) {
                    if (playPressed) {
                        queued_.push_back(c);
                    } else if (c == Control::Button && !ended_) {
                        playPressed = true;
                    } else {
                        press(c);
                        run();
                    }
                }
            }
            if (!ended_) {
                innings_->Command1_Click();
            }
            run();
            const Board before = innings_->board();
            if (ended_ != innings_->ended()) {
                fail("the program ended without the innings knowing");
            }
            if (!ended_ && !wentAgain_) {
                fail("the loop ran dry with the innings still to finish");
            }
            if (ended_) {
                // Whatever the player still does to the dead window changes nothing, and
                // neither does a wake or an answer that comes too late.
                innings_->Command1_Click();
                innings_->mnuFileDeclare_Click();
                innings_->mnussfast_Click();
                innings_->endProgram();
                if (lastWake_) {
                    lastWake_();
                }
                if (lastAnswered_) {
                    lastAnswered_(Answer::Yes);
                }
                run();
                if (!(innings_->board() == before)) {
                    fail("the board changed after the end");
                }
                if (ends_ != 1) {
                    fail("the program was ended " + std::to_string(ends_) + " times");
                }
            }
        }
    }

    // Clock: virtual, moved only by the pauses.
    Time now() override { return now_; }

    void changed(const innings::Change& change) override {
        if (ended_ || wentAgain_) {
            fail("the board changed after the scoreboard was left: " +
                 std::string(innings::fieldName(change.field)));
        }
        if (openBox_ != 0) {
            fail("the board changed behind an open box: " +
                 std::string(innings::fieldName(change.field)));
        }
    }

    void open(const innings::MessageBox& box, std::function<void(Answer)> answered) override {
        if (ended_) {
            fail("a message box after the end");
        }
        if (openBox_ != 0) {
            fail("\"" + box.text + "\" opened over another box");
        }
        const std::uint8_t b = bytes_.next();
        const bool declaring = box.question == innings::Question::Declare ||
                               box.question == innings::Question::Declared;
        if (declaring && innings_->wickets() == innings::kAllOut) {
            fail("a side all out was offered a declaration: \"" + box.text + "\"");
        }
        if (box.question == innings::Question::Declared) {
            const Board& board = innings_->board();
            const std::string expected = "Innings declared at " +
                                         std::to_string(board.Total.value()) + " for " +
                                         std::to_string(innings_->wickets()) + " after " +
                                         std::to_string(board.overs.value()) + " overs.";
            if (box.text != expected) {
                fail("declared as \"" + box.text + "\", expected \"" + expected + "\"");
            }
        }
        const Answer answer = box.buttons == innings::Buttons::Ok ? Answer::Ok
                              : (b & 0x01U) != 0 || bytes_.dry()  ? Answer::No
                                                                  : Answer::Yes;
        const int id = openBox_ = ++boxes_;
        lastAnswered_ = answered;
        posted_.emplace_back([this, b, id, answer, answered = std::move(answered)] {
            if (openBox_ != id) {
                return; // closed with its innings
            }
            // The window may be closed while the box is open, or the box left open past the
            // end of the pause it holds, with the controls pressed behind it.
            if ((b & 0x70U) == 0x10U) {
                innings_->endProgram();
            } else if ((b & 0x70U) == 0x20U) {
                pressBehindTheBox();
            }
            openBox_ = 0;
            answered(answer);
        });
    }
    void cancel() override { openBox_ = 0; }

    void playAgain() override {
        if (ended_ || wentAgain_) {
            fail("play again after the scoreboard was left");
        }
        wentAgain_ = true;
    }

    void endProgram() override {
        ++ends_;
        ended_ = true;
    }

    int roll(int n) override {
        if (ended_ || wentAgain_) {
            fail("a draw after the scoreboard was left");
        }
        if (openBox_ != 0) {
            fail("a draw behind an open box");
        }
        if (bytes_.dry()) {
            return n; // an appeal, given out: the innings runs to its end
        }
        const unsigned high = bytes_.next();
        const unsigned low = bytes_.next();
        return static_cast<int>(((high << 8U) | low) % static_cast<unsigned>(n)) + 1;
    }

    void ballCompleted(const innings::BallOutcome& ball, const innings::Innings& inn) override {
        checker_->ballCompleted(ball, inn);
        if (!checker_->found().empty()) {
            fail(checker_->found().front());
        }
    }

private:
    static constexpr int kMaxInnings = 3;

    // The timer, apart from the boxes: each has a cancel() of its own.
    class Wakes final : public innings::Timer {
    public:
        explicit Wakes(FuzzHost& host) : host_(host) {}
        void wakeAt(Time deadline, std::function<void()> wake) override {
            if (host_.ended_ || host_.wentAgain_) {
                fail("a pause ran after the scoreboard was left");
            }
            host_.deadline_ = deadline;
            host_.wake_ = wake;
            host_.lastWake_ = std::move(wake);
        }
        void cancel() override { host_.wake_ = nullptr; }

    private:
        FuzzHost& host_;
    };

    // The event loop: what was posted (a box's answer) first, then the pause under way, in
    // which the input says what the player does until the timer's deadline comes.
    void run() {
        for (;;) {
            if (runPosted()) {
                continue;
            }
            if (!wake_) {
                return;
            }
            if (now_ >= deadline_) {
                std::exchange(wake_, nullptr)();
                continue;
            }
            inThePause();
        }
    }
    bool runPosted() {
        if (posted_.empty()) {
            return false;
        }
        const std::function<void()> work = std::move(posted_.front());
        posted_.pop_front();
        work();
        return true;
    }

    void inThePause() {
        for (const Control c : std::exchange(queued_, {})) {
            press(c);
        }
        if (held_ && innings_->wickets() == innings::kAllOut) {
            press(*std::exchange(held_, std::nullopt));
        }
        if (ended_ || !posted_.empty() || !wake_) {
            return;
        }
        const Action action = actionOf(bytes_.next());
        switch (action) {
        case Action::Wait:
            now_ = std::max(now_, deadline_);
            break;
        case Action::HalfWait:
            now_ += (deadline_ - now_ + Time(1)) / 2;
            break;
        default:
            act(action);
            break;
        }
    }

    // Time passes with the box open: the pause it holds comes to its end, and the controls
    // pressed behind it do nothing.
    void pressBehindTheBox() {
        const Board board = innings_->board();
        const int balls = checker_->balls();
        const double delay = innings_->balldelay();
        if (wake_) {
            now_ = std::max(now_, deadline_);
            std::exchange(wake_, nullptr)();
        }
        innings_->Command1_Click();
        innings_->mnuFileDeclare_Click();
        innings_->mnussfast_Click();
        if (!(innings_->board() == board) || checker_->balls() != balls ||
            innings_->balldelay() != delay) {
            fail("the innings went on behind an open box");
        }
    }

    Presses twoPresses() { return kTwoPresses.at(bytes_.next() % kTwoPresses.size()); }

    void press(Control c) {
        switch (c) {
        case Control::Button:
            innings_->Command1_Click();
            break;
        case Control::Menu:
            innings_->mnuFileDeclare_Click();
            break;
        case Control::CloseBox:
            innings_->endProgram();
            break;
        }
    }

    void act(Action action) {
        switch (action) {
        case Action::Speed:
            innings_->chooseSpeed(
                static_cast<innings::Speed>(bytes_.next() % innings::kSpeeds.size()));
            break;
        case Action::Declare:
            innings_->Command1_Click();
            break;
        case Action::MenuDeclare:
            innings_->mnuFileDeclare_Click();
            break;
        case Action::Close:
            innings_->endProgram();
            break;
        case Action::TwoPresses: {
            // The second is handled once the first has returned and any box it opened has been
            // answered, in the same pause.
            const Presses two = twoPresses();
            press(two.first);
            while (runPosted()) {
            }
            press(two.second);
            break;
        }
        case Action::InLastPause:
            held_ = (bytes_.next() & 1U) != 0 ? Control::Menu : Control::Button;
            break;
        case Action::Wait:
        case Action::HalfWait:
            break;
        }
    }

    Bytes& bytes_;
    Time now_{0};
    Wakes timer_{*this};
    Time deadline_{0};
    std::function<void()> wake_;
    std::deque<std::function<void()>> posted_;
    int boxes_ = 0;
    int openBox_ = 0; // the box open, by the order it was opened in; 0 when none is
    // The last wake and answer handed out, called again after the end as late ones would be.
    std::function<void()> lastWake_;
    std::function<void(Answer)> lastAnswered_;
    std::unique_ptr<invariants::BallChecker> checker_;
    std::unique_ptr<innings::Innings> innings_;
    std::vector<Control> queued_; // pressed behind Play: handled in the first pause
    std::optional<Control> held_; // pressed in the pause after the tenth verdict
    bool ended_ = false;
    bool wentAgain_ = false;
    int ends_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    FuzzHost host(bytes);
    host.play();
    return 0;
}
