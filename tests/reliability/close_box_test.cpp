// The real bailsnap executable on a bare X server of its own, driven from outside as a player
// would: mouse clicks and keys through XTest, the window's close box as the WM_DELETE_WINDOW
// message a window manager sends. At each moment of play the scoreboard (or the one window
// there is) is closed, and the process must end with status 0, promptly and with nothing from
// the sanitizers on its output. The same holds after the welcome window's Play has been pressed
// twice on a stopped game. Each test has an X server and a session bus of its own.
#include "x_play.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace x_play;
using namespace std::chrono_literals;

// What the steps before the close leave behind: the window whose close box is clicked.
using Moment = std::function<std::optional<Shown>(Player&)>;

struct CloseCase {
    const char* name;
    Moment reach;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

const CloseCase kCases[] = {
    {"introduction", [](Player& p) { return p.waitForCentred(kIntroTitle); }},
    {"lineUp", toLineUp},
    {"scoreboardBeforePlay", toScoreboard},
    {"duringAPause", toFirstPause},
    {"duringAnAppealsHold", toAppeal},
    {"whileDeclareIsOpen", toDeclareBox},
    {"whileInningsClosedIsOpen", toInningsClosed},
    {"whilePlayAgainIsOpen", toPlayAgain},
};

// An X server and a session bus of the test's own, and the game's process.
template <typename Case> class OnASession : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(session_.start()) << "no Xvfb or no session bus"; }

    XSession session_;
    Process game_; // ended before the session
};

class CloseBox : public OnASession<CloseCase> {};

TEST_P(CloseBox, exitsWithStatusZeroAndNoSanitizerReport) {
    Player player(session_.display());
    ASSERT_TRUE(player.connected()) << session_.display();
    session_.startGame(game_);

    const std::optional<Shown> window = GetParam().reach(player);
    ASSERT_TRUE(window.has_value()) << "never reached the moment\n" << session_.output();
    ASSERT_TRUE(game_.running()) << session_.output();

    const auto closed = Clock::now();
    player.closeBox(*window);
    const std::optional<int> status = game_.waitForExit(kExitGuard);
    const double seconds = std::chrono::duration<double>(Clock::now() - closed).count();
    if (status) {
        std::printf("%s: exited %.3f s after the close box\n", GetParam().name, seconds);
        RecordProperty("seconds_to_exit", std::to_string(seconds));
    }
    expectCleanExit(status, session_.output());
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, CloseBox, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& p) {
                             return std::string(p.param.name);
                         });

// The exit status, as a test's message reads it.
std::string describe(const std::optional<int>& status) {
    if (!status) {
        return "still running";
    }
    if (WIFSIGNALED(*status)) {
        return "ended by signal " + std::to_string(WTERMSIG(*status));
    }
    return "exited with status " + std::to_string(WEXITSTATUS(*status));
}

struct DoublePress {
    const char* name;
    std::function<void(Player&, const Shown&, unsigned long delay)> press;
};

void PrintTo(const DoublePress& c, std::ostream* out) {
    *out << c.name;
}

// Two presses some milliseconds apart, as a player's are. A click needs no gap: Qt takes a
// second one for a double-click, which presses a button just the same.
constexpr unsigned long kApart = 10;

class StalledDoublePress : public OnASession<DoublePress> {};

// The welcome window's Play pressed twice while the game is too busy to handle either press
// (stopped here; a slow start, a double-click or key repeat do the same): the second press
// reaches the welcome window after the first has already let it go. The game goes on to the
// line-up, and that window's close box ends it with status 0.
TEST_P(StalledDoublePress, leavesTheLineUpShownAndItsCloseBoxEndsTheGame) {
    Player player(session_.display());
    ASSERT_TRUE(player.connected()) << session_.display();
    session_.startGame(game_);
    const std::optional<Shown> intro = player.waitForCentred(kIntroTitle);
    ASSERT_TRUE(intro.has_value()) << session_.output();

    game_.signal(SIGSTOP);
    GetParam().press(player, *intro, 0);
    GetParam().press(player, *intro, kApart);
    game_.signal(SIGCONT);

    const std::optional<Shown> lineUp = player.waitForCentred(kLineUpTitle);
    if (!lineUp) {
        const std::optional<int> status = game_.waitForExit(kExitGuard);
        FAIL() << "no line-up; the game " << describe(status) << "\n" << session_.output();
    }
    EXPECT_FALSE(player.waitForWindow(kIntroTitle, 0s).has_value());
    player.closeBox(*lineUp);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

const DoublePress kDoublePresses[] = {
    {"space", [](Player& p, const Shown& w, unsigned long delay) { p.press(w, XK_space, delay); }},
    {"click", [](Player& p, const Shown& w,
                 unsigned long) { p.click(w, kIntroPlay.centreX(), kIntroPlay.centreY()); }},
};

INSTANTIATE_TEST_SUITE_P(OfPlay, StalledDoublePress, ::testing::ValuesIn(kDoublePresses),
                         [](const ::testing::TestParamInfo<DoublePress>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
