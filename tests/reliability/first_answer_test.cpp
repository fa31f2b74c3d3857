// The real bailsnap executable on an X server of its own with no window manager: every message
// box takes the first input the player gives it, whatever comes next and however soon. Two
// inputs are given to each box, the second 0, 40 or 80 ms after the first on the X server's own
// clock (XTest holds it back that long, as xdotool's --delay does): keys y, n, Return, Space and
// Escape, clicks on the box's buttons and its close box, in every pair on "Declare?" and the
// declared score's box, and in pairs of opposite answers on "Innings Closed" and "Play Again?",
// which take a whole innings each to reach. Y and N answer from the keys that carry them in the
// Latin group of the player's layouts, whichever group is active.
#include "x_play.h"

#include <X11/XKBlib.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace {

using namespace x_play;
using namespace std::chrono_literals;

enum class Input { Y, N, Return, Space, Escape, ClickYes, ClickNo, ClickOk, CloseBox };

const char* nameOf(Input i) {
    switch (i) {
    case Input::Y:
        return "y";
    case Input::N:
        return "n";
    case Input::Return:
        return "Return";
    case Input::Space:
        return "Space";
    case Input::Escape:
        return "Escape";
    case Input::ClickYes:
        return "clickYes";
    case Input::ClickNo:
        return "clickNo";
    case Input::ClickOk:
        return "clickOk";
    case Input::CloseBox:
        return "closeBox";
    }
    return "?";
}

enum class Answer { Yes, No, Ok, Nothing };

// What an input answers on a Yes/No box whose default (and first focus) is `defaultYes`.
Answer answerOf(Input i, bool defaultYes) {
    switch (i) {
    case Input::Y:
    case Input::ClickYes:
        return Answer::Yes;
    case Input::Return:
    case Input::Space:
        return defaultYes ? Answer::Yes : Answer::No;
    case Input::N:
    case Input::Escape:
    case Input::ClickNo:
    case Input::CloseBox:
        return Answer::No;
    case Input::ClickOk:
        return Answer::Nothing;
    }
    return Answer::Nothing;
}

const Input kYesNoInputs[] = {Input::Y,      Input::N,        Input::Return,  Input::Space,
                              Input::Escape, Input::ClickYes, Input::ClickNo, Input::CloseBox};
const Input kOkInputs[] = {Input::Return, Input::Space, Input::Escape, Input::ClickOk,
                           Input::CloseBox};

// A box's buttons stand in its bottom right corner, whatever its width: No (or OK) last, Yes
// before it (Fusion's 80 × 24 buttons, 6 px apart, 11 px from the edges).
constexpr int kLastButtonFromRight = 51;
constexpr int kYesFromRight = 137;
constexpr int kButtonsFromBottom = 24;

// Gives `input` to the box `delay` ms after whatever came before it, on the X server's clock.
void give(Player& p, const Shown& box, Input input, unsigned long delay) {
    Display* d = p.display();
    const auto key = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(d, sym);
        XTestFakeKeyEvent(d, code, True, delay);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
    };
    const auto click = [&](int fromRight) {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(d, box.id, DefaultRootWindow(d), box.width - fromRight,
                              box.height - kButtonsFromBottom, &x, &y, &child);
        XTestFakeMotionEvent(d, -1, x, y, delay);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    };
    switch (input) {
    case Input::Y:
        key(XK_y);
        break;
    case Input::N:
        key(XK_n);
        break;
    case Input::Return:
        key(XK_Return);
        break;
    case Input::Space:
        key(XK_space);
        break;
    case Input::Escape:
        key(XK_Escape);
        break;
    case Input::ClickYes:
        click(kYesFromRight);
        break;
    case Input::ClickNo:
    case Input::ClickOk:
        click(kLastButtonFromRight);
        break;
    case Input::CloseBox:
        // The server holds a motion of nothing back as long, then the window manager's message.
        XTestFakeRelativeMotionEvent(d, 0, 0, delay);
        XSync(d, False);
        p.closeBox(box);
        break;
    }
    XSync(d, False);
}

// Both inputs, the second `apart` ms after the first. Keys go to the box, as the window system
// gives them to a box as it opens; the pointer rests on the box, away from its buttons.
void givePair(Player& p, const Shown& box, Input first, Input second, unsigned long apart) {
    p.point(box, 4, 4);
    p.giveKeyboard(box);
    give(p, box, first, 0);
    // Two presses of one key at the same instant would be taken for key repeat; none of a
    // player's are.
    give(p, box, second, std::max(apart, 1UL));
}

// Every mapped top-level window of that title, in stacking order.
std::vector<Shown> windowsTitled(Player& p, std::string_view wanted) {
    std::vector<Shown> found;
    Display* d = p.display();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        char* name = nullptr;
        if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable ||
            a.override_redirect || XFetchName(d, children[i], &name) == 0 || name == nullptr) {
            continue;
        }
        if (wanted == name) {
            found.push_back({children[i], a.width, a.height});
        }
        XFree(name);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The declared score's box: titled as the scoreboard is, and transient for it.
std::optional<Shown> declaredBox(Player& p, const Shown& board) {
    for (const Shown& w : windowsTitled(p, "Bailsnap")) {
        if (w.id != board.id && p.transientFor(w) == board.id) {
            return w;
        }
    }
    return std::nullopt;
}

// A box of that title other than `gone`.
std::optional<Shown> boxOtherThan(Player& p, std::string_view title, Window gone) {
    for (const Shown& w : windowsTitled(p, title)) {
        if (w.id != gone) {
            return w;
        }
    }
    return std::nullopt;
}

std::string pairName(Input a, Input b, unsigned long apart) {
    return std::string(nameOf(a)) + " then " + nameOf(b) + " " + std::to_string(apart) + " ms";
}

class Game {
public:
    Game() = default;
    bool start() {
        if (!session_.start()) {
            return false;
        }
        player_.emplace(session_.display());
        session_.startGame(process_);
        return player_->connected();
    }
    Player& player() { return *player_; }
    [[nodiscard]] const std::string& display() const { return session_.display(); }
    Process& process() { return process_; }
    std::string output() const { return session_.output(); }

private:
    XSession session_;
    std::optional<Player> player_;
    Process process_;
};

// --- "Declare?" and the declared score's box ----------------------------------------------

class DeclareBox : public ::testing::TestWithParam<unsigned long> {};

// Every ordered pair of inputs on "Declare?": a first Yes brings the declared score's box (and
// its own pair, then the end with status 0), a first No lets the innings go on, and the Declare
// button brings "Declare?" back. The declared box's pairs all end the game with status 0.
TEST_P(DeclareBox, theFirstInputDecides) {
    const unsigned long apart = GetParam();
    std::vector<std::pair<Input, Input>> declarePairs;
    for (Input a : kYesNoInputs) {
        for (Input b : kYesNoInputs) {
            declarePairs.emplace_back(a, b);
        }
    }
    std::vector<std::pair<Input, Input>> declaredPairs;
    for (Input a : kOkInputs) {
        for (Input b : kOkInputs) {
            declaredPairs.emplace_back(a, b);
        }
    }
    std::map<std::string, int> taken; // "Yes", "No", "Ok"
    std::size_t next = 0;
    std::size_t nextDeclared = 0;
    while (next < declarePairs.size() || nextDeclared < declaredPairs.size()) {
        Game game;
        ASSERT_TRUE(game.start()) << "no Xvfb or no session bus";
        Player& p = game.player();
        const auto board = toFirstPause(p);
        ASSERT_TRUE(board) << game.output();
        Window lastBox = 0;
        bool declared = false;
        while (!declared) {
            // The Declare button, unless the last pair's second input has pressed it already.
            std::optional<Shown> box = boxOtherThan(p, "Declare?", lastBox);
            if (!box) {
                clickScoreboardButton(p, *board);
                Player::waitFor(
                    [&] { return (box = boxOtherThan(p, "Declare?", lastBox)).has_value(); },
                    kWindowWait);
            }
            ASSERT_TRUE(box) << "no \"Declare?\"\n" << game.output();
            // Once "Declare?" has been paired throughout, Yes takes the game to its last box.
            const auto [first, second] =
                next < declarePairs.size() ? declarePairs[next] : std::pair{Input::Y, Input::Y};
            const bool counted = next < declarePairs.size();
            const std::string name = pairName(first, second, apart);
            givePair(p, *box, first, second, apart);
            lastBox = box->id;
            std::optional<Shown> declaredShown;
            std::optional<Shown> again;
            std::optional<int> ended;
            // Yes shows the declared score (which the second input may have answered already,
            // ending the game); No leaves the innings going, and the button (or the second
            // input) brings "Declare?" again.
            ASSERT_TRUE(Player::waitFor(
                [&] {
                    if ((declaredShown = declaredBox(p, *board)) ||
                        (ended = game.process().waitForExit(0s))) {
                        return true;
                    }
                    if (windowsTitled(p, "Declare?").empty()) {
                        clickScoreboardButton(p, *board);
                    }
                    return (again = boxOtherThan(p, "Declare?", lastBox)).has_value();
                },
                kWindowWait))
                << name << ": neither the declared score nor a new \"Declare?\"\n"
                << game.output();
            const Answer got = declaredShown || ended ? Answer::Yes : Answer::No;
            EXPECT_EQ(got == Answer::Yes, answerOf(first, false) == Answer::Yes)
                << name << " answered " << (got == Answer::Yes ? "Yes" : "No");
            if (counted) {
                ++taken[got == Answer::Yes ? "Yes" : "No"];
                ++next;
            }
            if (ended) {
                expectCleanExit(ended, game.output());
                break;
            }
            if (!declaredShown) {
                continue;
            }
            declared = true;
            // The declared score's box: any first input is OK, and the game ends.
            const auto [a, b] = nextDeclared < declaredPairs.size()
                                    ? declaredPairs[nextDeclared++]
                                    : std::pair{Input::Return, Input::Return};
            givePair(p, *declaredShown, a, b, apart);
            const std::optional<int> status = game.process().waitForExit(kExitGuard);
            expectCleanExit(status, game.output());
            if (HasFailure()) {
                ADD_FAILURE() << "on the declared score's box: " << pairName(a, b, apart);
                return;
            }
        }
    }
    std::printf("\"Declare?\" at %lu ms apart: %zu pairs, %d answered Yes, %d No; "
                "declared box: %zu pairs, each ended the game with status 0\n",
                apart, declarePairs.size(), taken["Yes"], taken["No"], declaredPairs.size());
}

INSTANTIATE_TEST_SUITE_P(Apart, DeclareBox, ::testing::Values(0UL, 40UL, 80UL),
                         [](const ::testing::TestParamInfo<unsigned long>& i) {
                             return std::to_string(i.param) + "ms";
                         });

// --- "Innings Closed" and "Play Again?" ---------------------------------------------------

struct EndCase {
    Input inningsClosedFirst;
    Input inningsClosedSecond;
    Input playAgainFirst; // Input::ClickOk: "Play Again?" is answered as the pair left it
    Input playAgainSecond;
    unsigned long apart;
};

std::string caseName(const EndCase& c) {
    std::string name = std::string(nameOf(c.inningsClosedFirst)) + "_" +
                       nameOf(c.inningsClosedSecond) + "_then_" + nameOf(c.playAgainFirst) + "_" +
                       nameOf(c.playAgainSecond) + "_" + std::to_string(c.apart) + "ms";
    return name;
}

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << caseName(c);
}

class EndOfInnings : public ::testing::TestWithParam<EndCase> {};

// A whole innings at Super Fast, a pair on "Innings Closed" and one on "Play Again?": a first
// Yes brings the line-up back, a first No ends the game with status 0.
TEST_P(EndOfInnings, theFirstInputDecides) {
    const EndCase& c = GetParam();
    Game game;
    ASSERT_TRUE(game.start()) << "no Xvfb or no session bus";
    Player& p = game.player();
    const auto board = toInningsClosed(p);
    ASSERT_TRUE(board) << game.output();
    const auto closed = p.waitForWindow("Innings Closed");
    ASSERT_TRUE(closed) << game.output();
    givePair(p, *closed, c.inningsClosedFirst, c.inningsClosedSecond, c.apart);
    // Whatever the pair's second input: "Innings Closed" was answered OK, and "Play Again?"
    // follows, unless that input reached it and answered it.
    std::optional<Shown> again;
    std::optional<int> status; // reaped here, if the game ended already
    std::optional<Shown> lineUp;
    ASSERT_TRUE(Player::waitFor(
        [&] {
            again = p.waitForWindow("Play Again?", 0s);
            lineUp = p.waitForWindow("Select players", 0s);
            status = again || lineUp ? std::nullopt : game.process().waitForExit(0s);
            return again.has_value() || lineUp.has_value() || status.has_value();
        },
        kWindowWait))
        << "\"Innings Closed\" was not answered\n"
        << game.output();
    if (again) {
        givePair(p, *again, c.playAgainFirst, c.playAgainSecond, c.apart);
    } // else the second input on "Innings Closed" has answered it, as the pair's first would
    if (answerOf(c.playAgainFirst, true) == Answer::Yes) {
        ASSERT_FALSE(status) << "answered No: the game ended\n" << game.output();
        EXPECT_TRUE(p.waitForCentred("Select players")) << "answered No: no line-up\n"
                                                        << game.output();
        ASSERT_FALSE(game.process().waitForExit(0s)) << "answered No: the game ended\n"
                                                     << game.output();
        game.process().signal(SIGTERM);
        expectCleanExit(game.process().waitForExit(kExitGuard), game.output());
    } else {
        const std::optional<int> ended = status ? status : game.process().waitForExit(kWindowWait);
        EXPECT_TRUE(ended) << "answered Yes: the game went on\n" << game.output();
        expectCleanExit(ended, game.output());
    }
}

std::vector<EndCase> endCases() {
    // "Play Again?" in pairs of opposite answers, the first Yes and the first No, each second
    // input of its kind (a key, a click, the close box).
    const std::pair<Input, Input> againPairs[] = {
        {Input::N, Input::Return},      {Input::Escape, Input::Y},
        {Input::ClickNo, Input::Space}, {Input::CloseBox, Input::ClickYes},
        {Input::Y, Input::Escape},      {Input::Return, Input::N},
        {Input::Space, Input::ClickNo}, {Input::ClickYes, Input::CloseBox},
    };
    // The second input on "Innings Closed" comes after it has been answered, and may reach
    // "Play Again?" before the pair meant for it. At 40 and 80 ms it is the close box of
    // "Innings Closed", which reaches no other box; at 0 ms a key that answers "Play Again?" as
    // the pair's first input does, should it get there first.
    const Input closedSecondYes[] = {Input::Return, Input::Space};
    const Input closedSecondNo[] = {Input::Escape, Input::CloseBox};
    std::vector<EndCase> cases;
    std::size_t k = 0;
    for (const unsigned long apart : {0UL, 40UL, 80UL}) {
        for (const auto& [first, second] : againPairs) {
            const Input closedFirst = kOkInputs[k % std::size(kOkInputs)];
            Input closedSecond = Input::CloseBox;
            if (apart == 0) {
                closedSecond = answerOf(first, true) == Answer::Yes ? closedSecondYes[(k / 2) % 2]
                                                                    : closedSecondNo[(k / 2) % 2];
            }
            ++k;
            cases.push_back({closedFirst, closedSecond, first, second, apart});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pairs, EndOfInnings, ::testing::ValuesIn(endCases()),
                         [](const ::testing::TestParamInfo<EndCase>& i) {
                             return caseName(i.param);
                         });

// --- Y and N in any layout -----------------------------------------------------------------

struct Layout {
    const char* layouts; // setxkbmap's -layout
    const char* variant;
    unsigned int group; // the group active, as the layout switch would leave it locked
};

std::string layoutName(const Layout& l) {
    std::string name = std::string(l.layouts) + (*l.variant != '\0' ? "_" : "") + l.variant +
                       "_group" + std::to_string(l.group);
    std::replace(name.begin(), name.end(), ',', '_');
    return name;
}

void PrintTo(const Layout& l, std::ostream* out) {
    *out << layoutName(l);
}

class AnyLayout : public ::testing::TestWithParam<Layout> {};

// With a group of no Latin letters active (Cyrillic, Greek, Hebrew), or a Latin layout that puts
// Y or N elsewhere, the keys that carry them in the Latin group answer: N on "Declare?" with the
// keyboard on the box lets the innings go on, and Y with the keyboard on the scoreboard behind
// the box declares.
TEST_P(AnyLayout, theKeysOfYAndNInTheLatinGroupAnswer) {
    const Layout& l = GetParam();
    Game game;
    ASSERT_TRUE(game.start()) << "no Xvfb or no session bus";
    Player& p = game.player();
    const auto board = toFirstPause(p);
    ASSERT_TRUE(board) << game.output();

    std::vector<std::string> argv{SETXKBMAP_EXECUTABLE, "-display", game.display(), "-layout",
                                  l.layouts};
    if (*l.variant != '\0') {
        argv.insert(argv.end(), {"-variant", l.variant});
    }
    Process setxkbmap;
    setxkbmap.start(argv, {}, "/dev/null");
    const std::optional<int> set = setxkbmap.waitForExit(kWindowWait);
    ASSERT_TRUE(set && WIFEXITED(*set) && WEXITSTATUS(*set) == 0) << "setxkbmap failed";
    // A connection opened after the change reads the new keymap: its Y and N are the keys that
    // carry them in whichever group holds them.
    Player keys(game.display());
    ASSERT_TRUE(keys.connected());
    XkbLockGroup(keys.display(), XkbUseCoreKbd, l.group);
    XkbStateRec state{};
    XkbGetState(keys.display(), XkbUseCoreKbd, &state);
    ASSERT_EQ(state.group, l.group);

    clickScoreboardButton(p, *board);
    const auto declare = p.waitForWindow("Declare?");
    ASSERT_TRUE(declare) << game.output();
    keys.press(*declare, XK_n);
    ASSERT_TRUE(Player::waitFor([&] { return !p.waitForWindow("Declare?", 0s); }, kWindowWait))
        << "N did not answer \"Declare?\"";
    EXPECT_FALSE(declaredBox(p, *board)) << "N declared";

    clickScoreboardButton(p, *board);
    const auto again = boxOtherThan(p, "Declare?", declare->id);
    ASSERT_TRUE(again || p.waitForWindow("Declare?")) << "after N, Declare asked nothing";
    keys.press(*board, XK_y);
    std::optional<Shown> declared;
    ASSERT_TRUE(Player::waitFor([&] { return (declared = declaredBox(p, *board)).has_value(); },
                                kWindowWait))
        << "Y on the scoreboard did not answer \"Declare?\"";
    keys.press(*declared, XK_Return);
    expectCleanExit(game.process().waitForExit(kExitGuard), game.output());
}

const Layout kLayouts[] = {
    {"us,ru", "", 1}, {"ru,us", "", 0}, {"us,gr", "", 1},    {"us,il", "", 1},
    {"de", "", 0},    {"fr", "", 0},    {"us", "dvorak", 0},
};

INSTANTIATE_TEST_SUITE_P(Layouts, AnyLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& i) {
                             return layoutName(i.param);
                         });

} // namespace
