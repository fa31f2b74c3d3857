// The real bailsnap executable on a bare X server of its own, driven from outside as a player
// would: mouse clicks and keys through XTest, the window's close box as the WM_DELETE_WINDOW
// message a window manager sends. At each moment of play the scoreboard (or the one window
// there is) is closed, and the process must end with status 0, promptly and with nothing from
// the sanitizers on its output. Each test has an X server and a session bus of its own.
#include "x_play.h"

#include <gtest/gtest.h>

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
    {"introduction", [](Player& p) { return p.waitForCentred("Introduction"); }},
    {"lineUp", toLineUp},
    {"scoreboardBeforePlay", toScoreboard},
    {"duringAPause", toFirstPause},
    {"duringAnAppealsHold", toAppeal},
    {"whileDeclareIsOpen", toDeclareBox},
    {"whileInningsClosedIsOpen", toInningsClosed},
    {"whilePlayAgainIsOpen", toPlayAgain},
};

class CloseBox : public ::testing::TestWithParam<CloseCase> {
protected:
    void SetUp() override { ASSERT_TRUE(session_.start()) << "no Xvfb or no session bus"; }

    XSession session_;
    Process game_; // ended before the session
};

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

} // namespace
