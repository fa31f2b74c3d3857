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

template <typename Procedure> void Innings::handle(Procedure procedure) {
    if (ended_) {
        return;
    }
    try {
        procedure();
    } catch (const ProgramEnded&) {
        // The program has ended: nothing more of this handler runs.
    }
}

void Innings::throwIfEnded() const {
    if (ended_) {
        throw ProgramEnded{};
    }
}

void Innings::endProgram() {
    if (!ended_) {
        ended_ = true;
        host_.termination.endProgram();
    }
}

void Innings::endTheProgram() {
    endProgram();
    throw ProgramEnded{};
}

void Innings::Command1_Click() {
    handle([this] {
        // A rule of this game, kept on purpose: a side that is all out cannot declare. The
        // pause after the tenth verdict goes on to the close, and the all-out score is the one
        // reported.
        if (wickets_ == kAllOut) {
            return;
        }
        if (board_.Command1 == texts::play) {
            setText(Field::Command1, texts::declare);
            startit();
            return;
        }
        if (confirmdeclare() == Answer::No) {
            setText(Field::Command1, texts::declare);
            return;
        }
        declare1();
    });
}

void Innings::mnuFileDeclare_Click() {
    handle([this] {
        if (wickets_ == kAllOut) {
            return; // all out: nothing to declare, as for the button
        }
        if (confirmdeclare() == Answer::Yes) {
            declare1();
        }
        // A rule of this game, kept on purpose: before Play a refusal leaves the button reading
        // "Play", so the innings can still be started in this window.
        if (board_.Command1 != texts::play) {
            setText(Field::Command1, texts::stop);
        }
    });
}

void Innings::chooseSpeed(Speed item) {
    const SpeedSetting& setting = speedSetting(item);
    balldelay_ = setting.balldelay;
    appealdelay_ = setting.appealdelay;
}

void Innings::startit() {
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
    over1();
}

void Innings::over1() {
    for (;;) {
        for (ballno_ = 1; ballno_ <= kBallsPerOver; ++ballno_) {
            setColour(Field::resultBack, colours::black);
            setColour(Field::resultFore, colours::yellow);
            showruns();
            setColour(Field::ballbut, colours::red, ballno_ - 1);
            overtimer();
            if (strikerno_ <= 2) {
                randomvar();
            } else if (strikerno_ <= 6) {
                randomvar2();
            } else if (strikerno_ <= 8) {
                randomvar3();
            } else {
                randomvar4();
            }
            if (wickets_ == kAllOut) {
                innsend();
                return;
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

// Waits the ball's or the appeal's delay while the window stays live. The delay is read afresh
// after every event, so a speed chosen during the pause shortens or lengthens this very pause.
void Innings::pause(Delay which) {
    const Clock::Time start = host_.clock.now();
    while (host_.clock.now() - start < toClock(delay(which))) {
        host_.pump.runEventsUntil(start + toClock(delay(which)));
        throwIfEnded();
    }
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

void Innings::playBall(const BallTable& table) {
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
        appeal2();
        break;
    }
    setNumber(Field::Label25, board_.Total.value());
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

void Innings::appeal2() {
    setColour(Field::resultBack, colours::green);
    setText(Field::result, texts::appeal);
    overtimer2();
    ball_.verdict = &rowFor<VerdictRow>(kVerdicts, host_.random.roll(kVerdictN));
    if (ball_.verdict->verdict == Verdict::Out) {
        setColour(Field::resultBack, colours::red);
        definate2();
    } else {
        setText(Field::result, ball_.verdict->text);
    }
    overtimer2();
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

void Innings::innsend() {
    setText(Field::result, texts::inningsClosed);
    setText(Field::Command1, "");
    for (int i = 0; i < kBallsPerOver; ++i) {
        setShown(Field::ballbutVisible, false, i);
    }
    for (int i = 0; i < kBatsmen; ++i) {
        setColour(Field::Shape11, colours::grey, i);
    }
    ballCompleted();
    ask({Question::InningsClosed, "Innings Closed",
         "Innings closed at " + board_.Total.text() + " all out"});
    const Answer again = ask({Question::PlayAgain, "Play Again?", "  Play again?", Buttons::YesNo,
                              Icon::Question, Answer::Yes});
    if (again == Answer::No) {
        endTheProgram();
    }
    host_.flow.playAgain();
}

Answer Innings::confirmdeclare() {
    return ask({Question::Declare, "Declare?", "Are you sure you want to declare?", Buttons::YesNo,
                Icon::Question, Answer::No});
}

void Innings::declare1() {
    ask({Question::Declared, texts::appTitle,
         "Innings declared at " + std::to_string(board_.Total.value()) + " for " +
             std::to_string(wickets_) + " after " + std::to_string(board_.overs.value()) +
             " overs."});
    endTheProgram();
}

Answer Innings::ask(const MessageBox& box) {
    const Answer answer = host_.messageBoxes.show(box);
    throwIfEnded();
    return answer;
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
