#include "innings.h"

#include <algorithm>
#include <cassert>

namespace innings {

namespace {

Clock::Time toClock(double seconds) {
    return std::chrono::duration_cast<Clock::Time>(std::chrono::duration<double>(seconds));
}

} // namespace

Innings::Innings(const Host& host, BallObserver* observer) : host_(host), observer_(observer) {}

void Innings::load(const Names& names) {
    for (int i = 0; i < kBatsmen; ++i) {
        Name& name = board_.lbatname.at(static_cast<std::size_t>(i));
        name = names.at(static_cast<std::size_t>(i));
        if (host_.view != nullptr) {
            host_.view->changed({Field::lbatname, i, Text(name)});
        }
    }
}

Innings::~Innings() {
    if (sleeping_ != nullptr) {
        host_.timer.cancel();
    }
    if (asking_ != nullptr) {
        host_.messageBoxes.cancel();
    }
}

// Starts a procedure, which runs until it first waits or is done.
void Innings::start(Task& procedure, Task started) {
    procedure = std::move(started);
    procedure.resume();
    if (procedure.done() && &procedure == &handler_) {
        handler_ = Task();
    }
}

void Innings::Pause::await_suspend(std::coroutine_handle<> waiting) {
    innings.sleeping_ = waiting;
    innings.armTimer();
}

void Innings::Ask::await_suspend(std::coroutine_handle<> waiting) {
    innings.asking_ = waiting;
    innings.host_.messageBoxes.open(innings.question_,
                                    [this_ = &innings](Answer a) { this_->answered(a); });
}

void Innings::armTimer() {
    host_.timer.wakeAt(pausing_.start + toClock(delay(pausing_.which)), [this] { timeUp(); });
}

void Innings::timeUp() {
    // While a click handler's box is open the pause holds; the answer wakes it again.
    if (ended_ || sleeping_ == nullptr || asking_ != nullptr) {
        return;
    }
    // The delay is read afresh: a wake before it has passed (a speed chosen since) waits on.
    if (host_.clock.now() - pausing_.start < toClock(delay(pausing_.which))) {
        armTimer();
        return;
    }
    goOn(std::exchange(sleeping_, nullptr));
}

void Innings::answered(Answer answer) {
    if (ended_ || asking_ == nullptr) {
        return;
    }
    answer_ = answer;
    goOn(std::exchange(asking_, nullptr));
    if (handler_.done()) {
        Task finished = std::move(handler_);
        // The pause the question held goes on, and ends at once if its time has passed.
        if (sleeping_ != nullptr && !ended_) {
            armTimer();
        }
        finished.rethrowFailure();
    }
}

// Goes on from a wait deep inside one of the two procedures; what it lets out is thrown to the
// host that woke it.
void Innings::goOn(std::coroutine_handle<> waiting) {
    waiting.resume();
    play_.rethrowFailure();
    handler_.rethrowFailure();
}

void Innings::endProgram() {
    if (!ended_) {
        ended_ = true;
        if (sleeping_ != nullptr) {
            host_.timer.cancel();
        }
        host_.termination.endProgram();
    }
}

// Ends the program from inside a procedure: it waits for ever, and its frame goes with the
// innings.
Task Innings::endTheProgram() {
    endProgram();
    co_await Halt{};
}

void Innings::Command1_Click() {
    // A rule of this game, kept on purpose: a side that is all out cannot declare. The pause
    // after the tenth verdict goes on to the close, and the all-out score is the one reported.
    if (ended_ || asking_ != nullptr || wickets_ == kAllOut) {
        return;
    }
    if (board_.Command1 == texts::play) {
        setText(Field::Command1, texts::declare);
        start(play_, startit());
        return;
    }
    start(handler_, offerToDeclare());
}

// The answer is awaited in a statement of its own: GCC 12 builds a coroutine that awaits in an
// `if` condition into one whose body never runs (its first resume stops at the start again).
Task Innings::offerToDeclare() {
    const Answer answer = co_await confirmdeclare();
    if (answer == Answer::No) {
        setText(Field::Command1, texts::declare);
        co_return;
    }
    co_await declare1();
}

void Innings::mnuFileDeclare_Click() {
    if (ended_ || asking_ != nullptr || wickets_ == kAllOut) {
        return; // all out: nothing to declare, as for the button
    }
    start(handler_, declareFromMenu());
}

Task Innings::declareFromMenu() {
    const Answer answer = co_await confirmdeclare();
    if (answer == Answer::Yes) {
        co_await declare1();
    }
    // A rule of this game, kept on purpose: before Play a refusal leaves the button reading
    // "Play", so the innings can still be started in this window.
    if (board_.Command1 != texts::play) {
        setText(Field::Command1, texts::stop);
    }
}

void Innings::chooseSpeed(Speed item) {
    if (ended_ || asking_ != nullptr) {
        return;
    }
    const SpeedSetting& setting = speedSetting(item);
    balldelay_ = setting.balldelay;
    appealdelay_ = setting.appealdelay;
    // The pause under way ends by the new delay: sooner, at once if that has passed, or later.
    if (sleeping_ != nullptr) {
        armTimer();
    }
}

Task Innings::startit() {
    bat1onstrike_ = true;
    oversdone_ = 0;
    wickets_ = 0;
    setNumber(Field::battext1, 1);
    setNumber(Field::battext2, 2);
    for (Field e : {Field::Total, Field::bat1, Field::bat2, Field::twickets}) {
        setNumber(e, 0);
    }
    for (int i = 0; i < 2; ++i) {
        setColour(Field::Shape11, colours::lightYellow, i);
        setText(Field::lbatho, texts::notOut, i);
        setNumber(Field::lbatsco, 0, i);
    }
    for (Field e : {Field::labbyes, Field::lablegbyes, Field::labnoballs, Field::labwides}) {
        setNumber(e, 0);
    }
    balldelay_ = kPlayBallDelay;
    appealdelay_ = kPlayAppealDelay;
    co_await over1();
}

Task Innings::over1() {
    for (;;) {
        for (ballno_ = 1; ballno_ <= kBallsPerOver; ++ballno_) {
            setColour(Field::resultBack, colours::black);
            setColour(Field::resultFore, colours::yellow);
            showruns();
            setColour(Field::ballbut, colours::red, ballno_ - 1);
            co_await overtimer();
            bool appeal = false;
            if (strikerno_ <= 2) {
                appeal = randomvar();
            } else if (strikerno_ <= 6) {
                appeal = randomvar2();
            } else if (strikerno_ <= 8) {
                appeal = randomvar3();
            } else {
                appeal = randomvar4();
            }
            if (appeal) {
                co_await appeal2();
            }
            // Whatever the ball brought, the scorecard's total catches up.
            setNumber(Field::Label25, board_.Total.value());
            if (wickets_ == kAllOut) {
                co_await innsend();
                co_return;
            }
            if (ballno_ < kBallsPerOver) {
                ballCompleted();
            }
        }
        ballno_ = kBallsPerOver;
        ++oversdone_;
        ball_.overEnded = true;
        setNumber(Field::overs, oversdone_);
        for (int i = 0; i < kBallsPerOver; ++i) {
            setColour(Field::ballbut, colours::black, i);
        }
        changestrike();
        ballCompleted();
    }
}

void Innings::ballCompleted() {
    if (observer_ != nullptr) {
        observer_->ballCompleted(ball_, *this);
    }
}

// The scorecard's runs column lags the batsmen's boxes by one ball: it is copied here, before
// each delivery.
void Innings::showruns() {
    const int p = board_.battext1.value();
    const int q = board_.battext2.value();
    assert(p >= 1 && p <= kBatsmen && q >= 1 && q <= kBatsmen && p != q);
    setNumber(Field::lbatsco, board_.bat1.value(), p - 1);
    setNumber(Field::lbatsco, board_.bat2.value(), q - 1);
    strikerno_ = bat1onstrike_ ? p : q;
}

void Innings::changestrike() {
    if (bat1onstrike_) {
        slight2on();
        bat1onstrike_ = false;
    } else {
        slight1on();
        bat1onstrike_ = true;
    }
}

void Innings::slight1on() {
    setShown(Field::slight1, true);
    setShown(Field::slight2, false);
}

void Innings::slight2on() {
    setShown(Field::slight2, true);
    setShown(Field::slight1, false);
}

bool Innings::playBall(const BallTable& table) {
    ball_ = BallOutcome{};
    ball_.table = &table;
    ball_.row = rowOf(table, host_.random.roll(table.n));
    ball_.striker = strikerno_;
    ball_.strikerRuns = board_.number(bat1onstrike_ ? Field::bat1 : Field::bat2).value();
    switch (ball_.kind()) {
    case Ball::Dot:
        dotball();
        break;
    case Ball::Extra:
        extraball();
        break;
    case Ball::One:
        run1();
        break;
    case Ball::Two:
        run2();
        break;
    case Ball::Three:
        run3();
        break;
    case Ball::Four:
        run4();
        break;
    case Ball::Six:
        run6();
        break;
    case Ball::Appeal:
        return true;
    }
    return false;
}

void Innings::dotball() {
    ball_.dotBall = &rowFor<Commentary>(kDotBall, host_.random.roll(kDotBallN));
    setText(Field::result, ball_.dotBall->text);
}

void Innings::runs(const RunsRow& row) {
    ball_.runs = &row;
    ball_.runsScored = row.runs;
    ball_.strikerRuns += row.runs;
    addNumber(bat1onstrike_ ? Field::bat1 : Field::bat2, row.runs);
    if (row.changesStrike) {
        changestrike();
    }
    addNumber(Field::Total, row.runs);
    setText(Field::result, row.text);
}

void Innings::extraball() {
    const ExtraRow& row = rowFor<ExtraRow>(kExtras, host_.random.roll(kExtraN));
    ball_.extra = &row;
    ball_.runsScored = row.runs;
    setText(Field::result, row.text);
    addNumber(Field::Total, row.runs);
    addNumber(Field::extras, row.runs);
    addNumber(row.count, row.runs);
    if (row.changesStrike) {
        changestrike();
    }
    setNumber(Field::Label26, board_.extras.value());
    setNumber(Field::Label25, board_.Total.value());
}

Task Innings::appeal2() {
    setColour(Field::resultBack, colours::green);
    setText(Field::result, texts::appeal);
    co_await overtimer2();
    ball_.verdict = &rowFor<VerdictRow>(kVerdicts, host_.random.roll(kVerdictN));
    if (ball_.verdict->verdict == Verdict::Out) {
        setColour(Field::resultBack, colours::red);
        definate2();
    } else {
        setText(Field::result, ball_.verdict->text);
    }
    co_await overtimer2();
}

void Innings::definate2() {
    ++wickets_;
    setNumber(Field::twickets, wickets_);
    setNumber(Field::fell, board_.Total.value());
    const Dismissal& mode = rowFor<Dismissal>(kDismissals, host_.random.roll(kDismissalN));
    ball_.dismissal = &mode;
    setColour(Field::resultFore, colours::white);
    setText(Field::result, mode.shout);
    howout_ = mode.howout;
    setText(Field::lmhowout, howout_);

    // The man out is always the batsman on strike, also when run out.
    const Field runsField = bat1onstrike_ ? Field::bat1 : Field::bat2;
    const Field numberField = bat1onstrike_ ? Field::battext1 : Field::battext2;
    const int n = board_.number(numberField).value();
    setColour(Field::Shape11, colours::grey, n - 1);
    setColour(Field::lbathoFore, colours::black, n - 1);
    setColour(Field::lbatscoFore, colours::black, n - 1);
    setText(Field::lbatho, howout_, n - 1);
    ball_.manOut = n;
    ball_.manOutRuns = board_.number(runsField).value();

    // A rule of this game, kept on purpose: the last-man panel shows the tenth man's runs too,
    // beside his mode and the total he fell at, so that it tells of one batsman. The rest
    // waits for the close.
    setNumber(Field::lmtot, ball_.manOutRuns);
    if (wickets_ == kAllOut) {
        ball_.allOut = true;
        return;
    }
    setNumber(Field::lnumfall, n, wickets_ - 1);
    setNumber(runsField, 0);
    setNumber(numberField, std::max(board_.battext1.value(), board_.battext2.value()) + 1);
    setNumber(Field::ltotfall, board_.Total.value(), wickets_ - 1);
    for (Field e : {Field::battext1, Field::battext2}) {
        const int atCrease = board_.number(e).value() - 1;
        setColour(Field::Shape11, colours::lightYellow, atCrease);
        setText(Field::lbatho, texts::notOut, atCrease);
    }
    // The new batsman takes the place at the crease, and so the strike, of the man he replaces.
    showruns();
}

Task Innings::innsend() {
    setText(Field::result, texts::inningsClosed);
    setText(Field::Command1, "");
    for (int i = 0; i < kBallsPerOver; ++i) {
        setShown(Field::ballbutVisible, false, i);
    }
    for (int i = 0; i < kBatsmen; ++i) {
        setColour(Field::Shape11, colours::grey, i);
    }
    ballCompleted();
    co_await inningsClosedBox();
    const Answer again = co_await playAgainQuestion();
    if (again == Answer::No) {
        co_await endTheProgram();
    }
    host_.flow.playAgain();
}

// The boxes are built outside the coroutines that await them: GCC 12 destroys the temporaries
// of a co_await expression twice.
Innings::Ask Innings::inningsClosedBox() {
    return ask({Question::InningsClosed, "Innings Closed",
                "Innings closed at " + board_.Total.text() + " all out"});
}

Innings::Ask Innings::playAgainQuestion() {
    return ask({Question::PlayAgain, "Play Again?", "  Play again?", Buttons::YesNo, Icon::Question,
                Answer::Yes});
}

Innings::Ask Innings::declaredBox() {
    return ask({Question::Declared, texts::appTitle,
                "Innings declared at " + std::to_string(board_.Total.value()) + " for " +
                    std::to_string(wickets_) + " after " + std::to_string(board_.overs.value()) +
                    " overs."});
}

Innings::Ask Innings::confirmdeclare() {
    return ask({Question::Declare, "Declare?", "Are you sure you want to declare?", Buttons::YesNo,
                Icon::Question, Answer::No});
}

Task Innings::declare1() {
    co_await declaredBox();
    co_await endTheProgram();
}

template <typename T> void Innings::set(Field field, T value, int index) {
    T& element = board_.at<T>(field, index);
    if (element != value) {
        element = value;
        if (host_.view != nullptr) {
            host_.view->changed({field, index, value});
        }
    }
}

} // namespace innings
