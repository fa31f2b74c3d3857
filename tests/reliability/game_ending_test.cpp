// The real bailsnap executable ends as it should, whatever comes: a close request with other
// input queued behind it or ahead of it while the game is stopped, at every stage; starts that
// cannot show the game (a platform with no display server behind it, a platform that cannot show
// it, a display that goes away as the game connects), scales that would show nothing or a window
// far past any screen, and signals however many and however early. Each test has an X server
// and a session bus of its own; with no window manager, the keyboard comes back to the scoreboard
// when a box closes.
#include "x_play.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

using namespace x_play;
using namespace std::chrono_literals;

// What the steps before the close leave behind: the window whose close box is clicked.
using Moment = std::function<std::optional<Shown>(Player&)>;

class GameEnding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.start()) << "no Xvfb or no session bus"; }

    XSession session_;
    Process game_; // ended before the session
};

// --- A close request queued with other input -----------------------------------------------

struct QueuedCase {
    const char* name;
    Moment reach;                                             // the stage; the scoreboard then
    std::function<void(Player&, const Shown& window)> before; // input queued ahead of the close
    std::function<void(Player&, const Shown& window)> after;  // input queued behind it
};

void PrintTo(const QueuedCase& c, std::ostream* out) {
    *out << c.name;
}

// A box's Yes (or OK: the last button) in its bottom right corner.
void clickBoxButton(Player& p, std::string_view title, int fromRight) {
    const auto box = p.waitForWindow(title, 0s);
    ASSERT_TRUE(box) << "no \"" << title << "\"";
    p.click(*box, box->width - fromRight, box->height - 24);
}
void clickYes(Player& p, std::string_view title) {
    clickBoxButton(p, title, 137);
}

const QueuedCase kQueued[] = {
    {"introThenPlay", [](Player& p) { return p.waitForCentred("Introduction"); }, nullptr,
     [](Player& p, const Shown& w) { p.click(w, kIntroPlay.centreX(), kIntroPlay.centreY()); }},
    {"lineUpThenContinue", toLineUp, nullptr,
     [](Player& p, const Shown& w) {
         p.click(w, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
         p.click(w, kLineUpContinue.centreX(), kLineUpContinue.centreY());
     }},
    {"pauseThenDeclare", toFirstPause, nullptr, clickScoreboardButton},
    {"declareThenYes", toDeclareBox, nullptr,
     [](Player& p, const Shown&) { clickYes(p, "Declare?"); }},
    {"yesThenDeclare", toDeclareBox, [](Player& p, const Shown&) { clickYes(p, "Declare?"); },
     nullptr},
    {"inningsClosedThenOk", toInningsClosed, nullptr,
     [](Player& p, const Shown&) { clickBoxButton(p, "Innings Closed", 51); }},
    {"playAgainThenYes", toPlayAgain, nullptr,
     [](Player& p, const Shown&) { clickYes(p, "Play Again?"); }},
    {"yesThenPlayAgain", toPlayAgain, [](Player& p, const Shown&) { clickYes(p, "Play Again?"); },
     nullptr},
};

class QueuedClose : public GameEnding, public ::testing::WithParamInterface<QueuedCase> {};

// The game stopped (as a busy machine stops it), the window's close box and other input queued
// (a click on Yes of "Play Again?" behind it, or ahead of it), then the game goes on: it ends
// with status 0, and no line-up nor declared score comes first.
TEST_P(QueuedClose, endsTheGameWithStatusZero) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_);
    const std::optional<Shown> window = GetParam().reach(p);
    ASSERT_TRUE(window) << "never reached the stage\n" << session_.output();

    game_.signal(SIGSTOP);
    if (GetParam().before) {
        GetParam().before(p, *window);
    }
    p.closeBox(*window);
    if (GetParam().after) {
        GetParam().after(p, *window);
    }
    game_.signal(SIGCONT);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

INSTANTIATE_TEST_SUITE_P(AtEveryStage, QueuedClose, ::testing::ValuesIn(kQueued),
                         [](const ::testing::TestParamInfo<QueuedCase>& i) {
                             return std::string(i.param.name);
                         });

// --- Starts that cannot show the game -----------------------------------------------------

// Runs the game with those changes to its environment and returns its status and output.
std::pair<std::optional<int>, std::string> run(const XSession& session,
                                               const Process::Environment& environment) {
    Process game;
    session.startGame(game, environment);
    std::optional<int> status = game.waitForExit(kWindowWait);
    return {status, session.output()};
}

// Ended by itself with status 1 and one line of the game's own.
void expectOneLineAndStatusOne(const std::optional<int>& status, const std::string& output,
                               std::string_view start) {
    ASSERT_TRUE(status) << "still running\n" << output;
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(*status), 1) << output;
    EXPECT_EQ(output.rfind(start, 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// A listening socket where a compositor's would be, answering nobody.
class FakeSocket {
public:
    explicit FakeSocket(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 4) != 0) {
            die("socket");
        }
    }
    FakeSocket(const FakeSocket&) = delete;
    FakeSocket& operator=(const FakeSocket&) = delete;
    ~FakeSocket() {
        close(fd_);
        unlink(path_.c_str());
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Each platform named, and each with nothing behind it, ends with one line that names what was
// tried and status 1: never Qt's abort (status 134) or a crash (linuxfb's SIGSEGV).
TEST_F(GameEnding, aStartThatCannotShowTheGameEndsWithOneLineAndStatusOne) {
    char runtime[] = "/tmp/bailsnap-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string wayland = std::string(runtime) + "/wayland-7";
    const FakeSocket waylandOnly(wayland); // a socket where a compositor would be
    struct Case {
        Process::Environment environment;
        std::string_view says; // after "bailsnap: cannot open a display: "
    };
    const Case cases[] = {
        // An X server but no compositor.
        {{{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", runtime}},
         "QT_QPA_PLATFORM=wayland tried wayland (no compositor answers WAYLAND_DISPLAY)"},
        // A Wayland socket but no X server.
        {{{"QT_QPA_PLATFORM", "xcb"},
          {"DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", runtime},
          {"WAYLAND_DISPLAY", "wayland-7"}},
         "QT_QPA_PLATFORM=xcb tried xcb (no X server answers DISPLAY)"},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":32767"}, {"XDG_RUNTIME_DIR", runtime}},
         "QT_QPA_PLATFORM=wayland;xcb tried wayland (no compositor answers WAYLAND_DISPLAY), "
         "xcb (no X server answers DISPLAY)"},
        {{{"QT_QPA_PLATFORM", "nonsense"}}, "QT_QPA_PLATFORM=nonsense tried nonsense (cannot"},
        {{{"QT_QPA_PLATFORM", "eglfs"}}, "QT_QPA_PLATFORM=eglfs tried eglfs (cannot"},
        {{{"QT_QPA_PLATFORM", "minimalegl"}}, "QT_QPA_PLATFORM=minimalegl tried minimalegl"},
        {{{"QT_QPA_PLATFORM", "linuxfb"}}, "QT_QPA_PLATFORM=linuxfb tried linuxfb"},
        {{{"QT_QPA_PLATFORM", "minimal"}}, "QT_QPA_PLATFORM=minimal tried minimal"},
        {{{"QT_QPA_PLATFORM", "vkkhrdisplay"}}, "QT_QPA_PLATFORM=vkkhrdisplay tried vkkhrdisplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.says));
        const auto [status, output] = run(session_, c.environment);
        expectOneLineAndStatusOne(status, output,
                                  "bailsnap: cannot open a display: " + std::string(c.says));
    }
    rmdir(runtime);
}

// The display answers the game's check and is gone when Qt connects: an X server that ends with
// its last client, the check's own connection.
TEST_F(GameEnding, aDisplayGoneBeforeQtConnectsEndsWithOneLineAndStatusOne) {
    Process server;
    const std::string number =
        server.startServer({XVFB_EXECUTABLE, "-displayfd", "3", "-terminate", "-nolisten", "tcp"});
    ASSERT_FALSE(number.empty());
    const auto [status, output] = run(session_, {{"DISPLAY", ":" + number}});
    expectOneLineAndStatusOne(status, output, "bailsnap: cannot open a display: the xcb platform");
}

// A scale that would show no window, or one thousands of pixels past any screen, is refused
// before any window opens; a usable one shows the game.
TEST_F(GameEnding, aScaleThatWouldShowNothingUsableIsRefused) {
    const std::pair<const char*, const char*> refused[] = {
        {"QT_SCALE_FACTOR", "0"},      {"QT_SCALE_FACTOR", "nan"},
        {"QT_SCALE_FACTOR", "inf"},    {"QT_SCALE_FACTOR", "1e308"},
        {"QT_SCALE_FACTOR", "0.0001"}, {"QT_SCALE_FACTOR", "-1"},
        {"QT_FONT_DPI", "100000"},     {"QT_SCREEN_SCALE_FACTORS", "1000"},
    };
    for (const auto& [name, value] : refused) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        const auto [status, output] = run(session_, {{name, value}});
        expectOneLineAndStatusOne(status, output, "bailsnap: the windows' scale comes to ");
    }
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_, {{"QT_SCALE_FACTOR", "2"}});
    const auto intro = p.waitForWindow("Introduction");
    ASSERT_TRUE(intro) << session_.output();
    EXPECT_EQ(intro->width, 720);
    p.closeBox(*intro);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

// --- Signals --------------------------------------------------------------------------------

// Whether the process has its own handler for `signal` (its SigCgt mask in /proc).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1U) != 0;
        }
    }
    return false;
}

struct SignalCase {
    const char* name;
    bool waitForIntro;      // or signal as soon as the handler is there
    std::vector<int> burst; // sent back to back
    std::chrono::microseconds apart;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<int> repeated(int signal, std::size_t times) {
    return std::vector<int>(times, signal);
}

std::vector<int> mixed(std::size_t times) {
    std::vector<int> signals;
    for (std::size_t i = 0; i < times; ++i) {
        signals.push_back(std::array{SIGTERM, SIGINT, SIGHUP}[i % 3]);
    }
    return signals;
}

const SignalCase kSignalCases[] = {
    {"twoSigintsTwoMsApart", true, repeated(SIGINT, 2), 2ms},
    {"twoHundredSigterms", true, repeated(SIGTERM, 200), 0us},
    {"twoHundredMixed", true, mixed(200), 50us},
    {"sigtermAsSoonAsCaught", false, repeated(SIGTERM, 1), 0us},
    {"sighupsAsSoonAsCaught", false, repeated(SIGHUP, 20), 100us},
    {"sigintsAsSoonAsCaught", false, repeated(SIGINT, 3), 1ms},
};

class Signals : public GameEnding, public ::testing::WithParamInterface<SignalCase> {};

// Any number of SIGTERM, SIGINT and SIGHUP, however close together, and from the moment the
// game can notice them (before its first window), end it with status 0, run after run.
TEST_P(Signals, endTheGameWithStatusZero) {
    const SignalCase& c = GetParam();
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Process game;
        const auto started = Clock::now();
        session_.startGame(game);
        if (c.waitForIntro) {
            ASSERT_TRUE(p.waitForCentred("Introduction")) << session_.output();
        } else {
            ASSERT_TRUE(
                Player::waitFor([&] { return catches(game.pid(), c.burst.front()); }, kWindowWait))
                << session_.output();
            if (run == 0) {
                std::printf(
                    "%s: handler in place %.1f ms after the start\n", c.name,
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            }
        }
        for (const int s : c.burst) {
            game.signal(s);
            if (c.apart > 0us) {
                std::this_thread::sleep_for(c.apart);
            }
        }
        expectCleanExit(game.waitForExit(kExitGuard), session_.output());
        if (HasFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnyNumber, Signals, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& i) {
                             return std::string(i.param.name);
                         });

// --- The keyboard after a box ---------------------------------------------------------------

// With no window manager to hand the keyboard on, a box that closes gives it back to the
// scoreboard: after "Declare?" is answered No by a click or by Escape, Space on the scoreboard
// (its Declare button has the focus) opens "Declare?" again, with no click on the scoreboard.
TEST_F(GameEnding, withoutAWindowManagerTheKeyboardComesBackToTheScoreboard) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_);
    const auto board = toDeclareBox(p);
    ASSERT_TRUE(board) << session_.output();
    const std::function<void(const Shown&)> answers[] = {
        [&](const Shown& box) { p.click(box, box.width - 51, box.height - 24); },
        [&](const Shown& box) { p.press(box, XK_Escape); },
    };
    for (const auto& answerNo : answers) {
        const auto box = p.waitForWindow("Declare?");
        ASSERT_TRUE(box) << session_.output();
        answerNo(*box);
        ASSERT_TRUE(Player::waitFor([&] { return !p.waitForWindow("Declare?", 0s); }, kWindowWait));
        EXPECT_TRUE(Player::waitFor([&] { return p.focus() == board->id; }, kWindowWait))
            << "the keyboard is with window " << p.focus();
        p.type(XK_space);
        EXPECT_TRUE(p.waitForWindow("Declare?", kWindowWait))
            << "Space on the scoreboard did nothing\n"
            << session_.output();
    }
    p.closeBox(*board);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

} // namespace
