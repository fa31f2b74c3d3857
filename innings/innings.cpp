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

void Innings::load(const std::array<std::string, kBatsmen>& names) {
    for (int i = 0; i < kBatsmen; ++i) {
        board_.lbatname[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
        host_.view.changed(board_, {Element::lbatname, i});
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
        if (board_.Command1 == texts::play) {
            setText(Element::Command1, texts::declare);
            startit();
            return;
        }
        if (confirmdeclare() == Answer::No) {
            setText(Element::Command1, texts::declare);
            return;
        }
        declare1();
    });
}

void Innings::mnuFileDeclare_Click() {
    handle([this] {
        if (confirmdeclare() == Answer::Yes) {
            declare1();
        }
        // Before Play a refusal leaves the button able to start the innings.
        if (board_.Command1 != texts::play) {
            setText(Element::Command1, texts::stop);
        }
    });
}

void Innings::setSpeed(Speed item) {
    const SpeedSetting& setting = speedSetting(item);
    balldelay_ = setting.balldelay;
    appealdelay_ = setting.appealdelay;
}

void Innings::startit() {
    bat1onstrike_ = true;
    oversdone_ = 0;
    wickets_ = 0;
    setNumber(Element::battext1, 1);
    setNumber(Element::battext2, 2);
    for (Element e : {Element::Total, Element::bat1, Element::bat2, Element::twickets}) {
        setNumber(e, 0);
    }
    for (int i = 0; i < 2; ++i) {
        setColour(Element::Shape11, colours::lightYellow, i);
        setText(Element::lbatho, texts::notOut, i);
        setNumber(Element::lbatsco, 0, i);
    }
    for (Element e :
         {Element::labbyes, Element::lablegbyes, Element::labnoballs, Element::labwides}) {
        setNumber(e, 0);
    }
    balldelay_ = kPlayBallDelay;
    appealdelay_ = kPlayAppealDelay;
    over1();
}

void Innings::over1() {
    for (;;) {
        for (ballno_ = 1; ballno_ <= kBallsPerOver; ++ballno_) {
            setColour(Element::resultBack, colours::black);
            setColour(Element::resultFore, colours::yellow);
            showruns();
            setColour(Element::ballbut, colours::red, ballno_ - 1);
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
            if (wickets_ == 10) {
                innsend();
                return;
            }
            if (ballno_ < kBallsPerOver) {
                ballCompleted();
            }
        }
        ballno_ = kBallsPerOver;
        ++oversdone_;
        setNumber(Element::overs, oversdone_);
        for (int i = 0; i < kBallsPerOver; ++i) {
            setColour(Element::ballbut, colours::black, i);
        }
        changestrike();
        ballCompleted();
    }
}

void Innings::ballCompleted() {
    host_.view.ballFinished(board_);
    if (observer_ != nullptr) {
        observer_->ballCompleted(*this);
    }
}

// The scorecard's runs column lags the batsmen's boxes by one ball: it is copied here, before
// each delivery.
void Innings::showruns() {
    const int p = board_.battext1.value();
    const int q = board_.battext2.value();
    assert(p >= 1 && p <= kBatsmen && q >= 1 && q <= kBatsmen && p != q);
    setNumber(Element::lbatsco, board_.bat1.value(), p - 1);
    setNumber(Element::lbatsco, board_.bat2.value(), q - 1);
    strikerno_ = bat1onstrike_ ? p : q;
}

// Waits `delay` seconds while the window stays live. The delay is read afresh after every
// event, so a speed chosen during the pause shortens or lengthens this very pause.
void Innings::pause(const double& delay) {
    const Clock::Time start = host_.clock.now();
    while (host_.clock.now() - start < toClock(delay)) {
        host_.pump.runEventsUntil(start + toClock(delay));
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
    setShown(Element::slight1, true);
    setShown(Element::slight2, false);
}

void Innings::slight2on() {
    setShown(Element::slight2, true);
    setShown(Element::slight1, false);
}

void Innings::playBall(const BallTable& table) {
    switch (ballFor(table, host_.random.roll(table.n))) {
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
    setNumber(Element::Label25, board_.Total.value());
}

void Innings::dotball() {
    const int n = host_.random.roll(kDotBallN);
    setText(Element::result, rowFor<Commentary>(kDotBall, n).text);
}

void Innings::runs(const RunsRow& row) {
    addNumber(bat1onstrike_ ? Element::bat1 : Element::bat2, row.runs);
    if (row.changesStrike) {
        changestrike();
    }
    addNumber(Element::Total, row.runs);
    setText(Element::result, row.text);
}

void Innings::extraball() {
    const ExtraRow& row = rowFor<ExtraRow>(kExtras, host_.random.roll(kExtraN));
    setText(Element::result, row.text);
    addNumber(Element::Total, row.runs);
    addNumber(Element::extras, row.runs);
    addNumber(row.count, row.runs);
    if (row.changesStrike) {
        changestrike();
    }
    setNumber(Element::Label26, board_.extras.value());
    setNumber(Element::Label25, board_.Total.value());
}

void Innings::appeal2() {
    setColour(Element::resultBack, colours::green);
    setText(Element::result, texts::appeal);
    overtimer2();
    const int a = host_.random.roll(kVerdictN);
    if (a <= kNotOutHigh) {
        setText(Element::result, texts::notOut);
    } else if (a == kDroppedDraw) {
        setText(Element::result, texts::dropped);
    } else {
        setColour(Element::resultBack, colours::red);
        definate2();
    }
    overtimer2();
}

void Innings::definate2() {
    ++wickets_;
    setNumber(Element::twickets, wickets_);
    setNumber(Element::fell, board_.Total.value());
    const Dismissal& mode = rowFor<Dismissal>(kDismissals, host_.random.roll(kDismissalN));
    setColour(Element::resultFore, colours::white);
    setText(Element::result, mode.shout);
    howout_ = mode.howout;
    setText(Element::lmhowout, howout_);

    // The man out is always the batsman on strike, also when run out.
    const Element runsField = bat1onstrike_ ? Element::bat1 : Element::bat2;
    const Element numberField = bat1onstrike_ ? Element::battext1 : Element::battext2;
    const int n = board_.number(numberField).value();
    setColour(Element::Shape11, colours::grey, n - 1);
    setColour(Element::lbathoFore, colours::black, n - 1);
    setColour(Element::lbatscoFore, colours::black, n - 1);
    setText(Element::lbatho, howout_, n - 1);

    // The last-man panel shows the tenth man's runs too; the rest waits for the close.
    setNumber(Element::lmtot, board_.number(runsField).value());
    if (wickets_ == 10) {
        return;
    }
    setNumber(Element::lnumfall, n, wickets_ - 1);
    setNumber(runsField, 0);
    setNumber(numberField, std::max(board_.battext1.value(), board_.battext2.value()) + 1);
    setNumber(Element::ltotfall, board_.Total.value(), wickets_ - 1);
    for (Element e : {Element::battext1, Element::battext2}) {
        const int atCrease = board_.number(e).value() - 1;
        setColour(Element::Shape11, colours::lightYellow, atCrease);
        setText(Element::lbatho, texts::notOut, atCrease);
    }
    // The new batsman takes the slot, and so the strike, of the man he replaces.
    showruns();
}

void Innings::innsend() {
    setText(Element::result, texts::inningsClosed);
    setText(Element::Command1, "");
    for (int i = 0; i < kBallsPerOver; ++i) {
        setShown(Element::ballbutVisible, false, i);
    }
    for (int i = 0; i < kBatsmen; ++i) {
        setColour(Element::Shape11, colours::grey, i);
    }
    ballCompleted();
    ask({"Innings Closed", "Innings closed at " + board_.Total.text() + " all out"});
    const Answer again =
        ask({"Play Again?", "  Play again?", Buttons::YesNo, Icon::Question, Answer::Yes});
    if (again == Answer::No) {
        endTheProgram();
    }
    host_.flow.playAgain();
}

Answer Innings::confirmdeclare() {
    return ask({"Declare?", "Are you sure you want to declare?", Buttons::YesNo, Icon::Question,
                Answer::No});
}

void Innings::declare1() {
    ask({texts::appTitle, "Innings declared at " + std::to_string(board_.Total.value()) + " for " +
                              std::to_string(wickets_) + " after " +
                              std::to_string(board_.overs.value()) + " overs."});
    endTheProgram();
}

Answer Innings::ask(const MessageBox& box) {
    const Answer answer = host_.messageBoxes.show(box);
    throwIfEnded();
    return answer;
}

void Innings::setNumber(Element element, int value, int index) {
    Number& field = board_.number(element, index);
    if (field != Number(value)) {
        field = Number(value);
        host_.view.changed(board_, {element, index});
    }
}

void Innings::setText(Element element, std::string_view text, int index) {
    std::string_view* field = nullptr;
    switch (element) {
    case Element::result:
        field = &board_.result;
        break;
    case Element::lmhowout:
        field = &board_.lmhowout;
        break;
    case Element::lbatho:
        field = &board_.lbatho.at(static_cast<std::size_t>(index));
        break;
    case Element::Command1:
        field = &board_.Command1;
        break;
    default:
        assert(false && "not a text field the innings writes");
        return;
    }
    if (*field != text) {
        *field = text;
        host_.view.changed(board_, {element, index});
    }
}

void Innings::setColour(Element element, Colour colour, int index) {
    Colour* field = nullptr;
    const auto i = static_cast<std::size_t>(index);
    switch (element) {
    case Element::resultBack:
        field = &board_.resultBack;
        break;
    case Element::resultFore:
        field = &board_.resultFore;
        break;
    case Element::Shape11:
        field = &board_.Shape11.at(i);
        break;
    case Element::lbathoFore:
        field = &board_.lbathoFore.at(i);
        break;
    case Element::lbatscoFore:
        field = &board_.lbatscoFore.at(i);
        break;
    case Element::ballbut:
        field = &board_.ballbut.at(i);
        break;
    default:
        assert(false && "not a colour");
        return;
    }
    if (*field != colour) {
        *field = colour;
        host_.view.changed(board_, {element, index});
    }
}

void Innings::setShown(Element element, bool shown, int index) {
    bool* field = nullptr;
    switch (element) {
    case Element::ballbutVisible:
        field = &board_.ballbutVisible.at(static_cast<std::size_t>(index));
        break;
    case Element::slight1:
        field = &board_.slight1;
        break;
    case Element::slight2:
        field = &board_.slight2;
        break;
    default:
        assert(false && "not a visibility");
        return;
    }
    if (*field != shown) {
        *field = shown;
        host_.view.changed(board_, {element, index});
    }
}

} // namespace innings
