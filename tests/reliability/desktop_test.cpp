// The real bailsnap executable on the desktops a player may have: an X server with a window
// manager (openbox), one with none, a Wayland compositor (weston), a platform with no display
// server at all (offscreen), and no display. Each test has an X server and a session bus of its
// own; waits poll with a bound, as a player would look again.
#include "x_play.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace x_play;
using namespace std::chrono_literals;

constexpr auto kSettle = 10s; // a guard: a window manager answers in milliseconds

// The outer frame of a window, from the window manager's _NET_FRAME_EXTENTS.
struct Frame {
    int x, y, width, height;
};

std::optional<Frame> frameOf(Player& p, const Shown& w) {
    const std::vector<long> e = p.property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (e.size() != 4) {
        return std::nullopt;
    }
    const auto [x, y] = p.position(w);
    const auto v = [&](std::size_t i) { return static_cast<int>(e[i]); };
    return Frame{x - v(0), y - v(2), w.width + v(0) + v(1), w.height + v(2) + v(3)};
}

// Whether the window's whole frame stands where the centring rule puts it.
bool frameCentred(Player& p, const Shown& w) {
    const std::optional<Frame> f = frameOf(p, w);
    const auto [width, height] = p.screenSize();
    return f && f->x == (width - f->width) / 2 && f->y == (height - f->height) / 2;
}

std::string describe(Player& p, const Shown& w) {
    const std::optional<Frame> f = frameOf(p, w);
    if (!f) {
        return "no frame extents";
    }
    return "frame at " + std::to_string(f->x) + "," + std::to_string(f->y) + " size " +
           std::to_string(f->width) + "x" + std::to_string(f->height);
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session_.start()) << "no Xvfb or no session bus"; }

    // Starts openbox and waits until it manages the screen.
    void startWindowManager(Player& p) {
        session_.startOnDisplay(windowManager_, {OPENBOX_EXECUTABLE, "--sm-disable"});
        ASSERT_TRUE(p.waitForWindowManager(kWindowWait)) << "openbox did not come up";
    }

    XSession session_;
    Process windowManager_;
    Process game_; // ended first
};

// Under a window manager every window's whole frame is centred, the scoreboard's boxes are
// transient for it and open over it wherever it has been moved, and cannot be minimised apart
// from it; its close box still ends the game with a box open.
TEST_F(Desktop, underAWindowManagerBoxesBelongToTheScoreboard) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    startWindowManager(p);
    session_.startGame(game_);

    const auto intro = p.waitForWindow("Introduction");
    ASSERT_TRUE(intro) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *intro); }, kSettle))
        << describe(p, *intro);
    p.click(*intro, kIntroPlay.centreX(), kIntroPlay.centreY());
    const auto lineUp = p.waitForWindow("Select players");
    ASSERT_TRUE(lineUp) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *lineUp); }, kSettle))
        << describe(p, *lineUp);
    p.click(*lineUp, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
    p.click(*lineUp, kLineUpContinue.centreX(), kLineUpContinue.centreY());
    const auto board = p.waitForWindow("Bailsnap");
    ASSERT_TRUE(board) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *board); }, kSettle))
        << describe(p, *board);

    // Into the top left corner, as a player would drag it.
    p.move(*board, 0, 0);
    ASSERT_TRUE(Player::waitFor([&] { return p.position(*board).first < 40; }, kSettle))
        << describe(p, *board);
    clickScoreboardButton(p, *board);
    ASSERT_TRUE(p.waitForColour(*board, kFirstBall.centreX(),
                                scoreboardY(*board, kFirstBall.y) + 11, kRed, kWindowWait));
    clickScoreboardButton(p, *board);
    const auto box = p.waitForWindow("Declare?");
    ASSERT_TRUE(box) << session_.output();

    EXPECT_EQ(p.transientFor(*box), board->id);
    const auto [boardX, boardY] = p.position(*board);
    const auto [boxX, boxY] = p.position(*box);
    // Centred on the scoreboard within a title bar's height (the two frames differ).
    EXPECT_NEAR(boxX + box->width / 2, boardX + board->width / 2, 30);
    EXPECT_NEAR(boxY + box->height / 2, boardY + board->height / 2, 30);
    // Minimising the box minimises the game with it: nothing is left blocked behind an icon.
    // The request is made again until it holds, since the box's own activation as it opens
    // brings a minimised family back.
    ASSERT_TRUE(Player::waitFor([&] { return p.managedNormal(*box); }, kSettle));
    bool alone = false;
    EXPECT_TRUE(Player::waitFor(
        [&] {
            alone = alone || (p.iconic(*box) && !p.iconic(*board));
            if (!p.iconic(*box)) {
                p.iconify(*box);
            }
            return p.iconic(*board) && p.iconic(*box);
        },
        kSettle))
        << "the box could not be minimised";
    EXPECT_FALSE(alone) << "the box was minimised on its own";

    p.closeBox(*board);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

// With no window manager, every window the flow shows takes the keyboard, boxes included, and
// the line-up after Play again as well: no key below goes to a window the test chose.
TEST_F(Desktop, withoutAWindowManagerEveryWindowTakesTheKeyboard) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_);
    const auto hasFocus = [&](const std::optional<Shown>& w) {
        return w && Player::waitFor([&] { return p.focus() == w->id; }, kSettle);
    };

    auto lineUp = toLineUp(p);
    ASSERT_TRUE(hasFocus(lineUp)) << session_.output();
    p.click(*lineUp, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
    p.click(*lineUp, kLineUpContinue.centreX(), kLineUpContinue.centreY());
    const auto board = p.waitForCentred("Bailsnap");
    ASSERT_TRUE(hasFocus(board)) << session_.output();
    p.type(XK_space); // Play has the focus
    ASSERT_TRUE(p.waitForColour(*board, kFirstBall.centreX(),
                                scoreboardY(*board, kFirstBall.y) + 11, kRed, kWindowWait));
    p.type(XK_F1);
    const auto closed = p.waitForWindow("Innings Closed", 280s);
    ASSERT_TRUE(hasFocus(closed)) << "no \"Innings Closed\" with the keyboard";
    p.type(XK_Return);
    const auto again = p.waitForWindow("Play Again?");
    ASSERT_TRUE(hasFocus(again)) << "no \"Play Again?\" with the keyboard";
    p.type(XK_Return); // Yes is the default

    lineUp = p.waitForCentred("Select players");
    EXPECT_TRUE(hasFocus(lineUp)) << "the line-up after Play again has no keyboard";
    if (lineUp) {
        p.closeBox(*lineUp);
    }
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

std::string toplevelTitled(const std::string& log, const std::string& title) {
    const std::string call = ".set_title(\"" + title + "\")";
    const std::size_t at = log.rfind(call);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = log.rfind("xdg_toplevel@", at);
    return start == std::string::npos ? std::string() : log.substr(start, at - start);
}

// The game's output without the lines of its WAYLAND_DEBUG log ("[1234.567] ...").
std::string withoutWaylandLog(const std::string& output) {
    std::istringstream lines(output);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[", 0) != 0) {
            kept.append(line).append("\n");
        }
    }
    return kept;
}

// The wl_surface ("wl_surface@N") behind the newest toplevel of that title, as a WAYLAND_DEBUG
// log shows it being made: the surface, its xdg_surface, its toplevel, its title.
std::string surfaceTitled(const std::string& log, const std::string& title) {
    const std::string toplevel = toplevelTitled(log, title);
    const std::size_t made = log.rfind(".get_toplevel(new id " + toplevel + ")");
    if (toplevel.empty() || made == std::string::npos) {
        return {};
    }
    const std::size_t xdg = log.rfind("xdg_surface@", made);
    if (xdg == std::string::npos) {
        return {};
    }
    const std::string xdgSurface = log.substr(xdg, made - xdg);
    const std::string from = "get_xdg_surface(new id " + xdgSurface + ", ";
    const std::size_t got = log.rfind(from, xdg);
    if (got == std::string::npos) {
        return {};
    }
    const std::size_t start = got + from.size();
    const std::size_t end = log.find(')', start);
    return end == std::string::npos ? std::string() : log.substr(start, end - start);
}

// Whether `text` stands in the log at `at`. A log read while the game writes it may end in
// mid-line, so a place looked for after another may not be there (npos).
bool standsAt(const std::string& log, std::size_t at, std::string_view text) {
    return at <= log.size() && log.compare(at, text.size(), text) == 0;
}

// Whether the newest window of that title has the keyboard, as the game's WAYLAND_DEBUG log
// shows it: the newest wl_keyboard.enter names its surface, comes after the title (ids are used
// again once let go), and the window has drawn itself (active) after it.
bool keyboardOn(const std::string& log, const std::string& title) {
    const std::string surface = surfaceTitled(log, title);
    std::size_t enter = log.size();
    do {
        enter = log.rfind("wl_keyboard@", enter - 1);
    } while (enter != std::string::npos && enter > 0 &&
             !standsAt(log, log.find('.', enter), ".enter("));
    return !surface.empty() && enter != std::string::npos &&
           enter > log.rfind(".set_title(\"" + title + "\")") &&
           standsAt(log, log.find("wl_surface@", enter), surface + ",") &&
           log.find("-> " + surface + ".commit()", enter) != std::string::npos;
}

// A Wayland session of the test's own: weston in a window of the test's X server (its X11
// backend takes the test's XTest pointer and keys as a seat; the headless backend has none to
// click a title bar with), with a private XDG_RUNTIME_DIR.
class WaylandSession {
public:
    static constexpr unsigned long kBackground = 0x204060;

    bool start(const XSession& x, Player& p) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bailsnap-wl-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr || chmod(pattern.c_str(), 0700) != 0) {
            return false;
        }
        runtime_ = pattern;
        // No panel, no lock screen, one plain colour behind the windows.
        std::ofstream(runtime_ + "/leaks.supp") << "leak:libwayland-client.so\n"
                                                   "leak:libxkbcommon.so\n"
                                                   "leak:libQt6WaylandClient.so\n"
                                                   "leak:libqwayland-generic.so\n";
        std::ofstream(runtime_ + "/weston.ini") << "[core]\nidle-time=0\n"
                                                   "[shell]\npanel-position=none\nlocking=false\n"
                                                   "animation=none\nclose-animation=none\n"
                                                   "startup-animation=none\n"
                                                   "background-color=0xff204060\n";
        weston_.start({WESTON_EXECUTABLE, "--backend=x11-backend.so", "--socket=bailsnap",
                       "--width=1000", "--height=740", "--idle-time=0",
                       "--config=" + runtime_ + "/weston.ini"},
                      {{"DISPLAY", x.display()},
                       {"XDG_RUNTIME_DIR", runtime_},
                       {"WAYLAND_DISPLAY", std::nullopt}},
                      runtime_ + "/weston.log");
        output_ = p.waitForWindow("Weston Compositor - screen0");
        if (output_) {
            p.giveKeyboard(*output_); // before any window of the game is there to lose a key
        }
        return output_ &&
               Player::waitFor([&] { return access((runtime_ + "/bailsnap").c_str(), F_OK) == 0; },
                               kWindowWait);
    }

    ~WaylandSession() {
        weston_.terminate();
        if (!runtime_.empty()) {
            for (const char* file :
                 {"/weston.ini", "/weston.log", "/leaks.supp", "/bailsnap", "/bailsnap.lock"}) {
                std::remove((runtime_ + file).c_str());
            }
            rmdir(runtime_.c_str());
        }
    }

    [[nodiscard]] Process::Environment gameEnvironment() const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {
            {"QT_QPA_PLATFORM", "wayland"},
            {"WAYLAND_DISPLAY", "bailsnap"},
            {"XDG_RUNTIME_DIR", runtime_},
            {"WAYLAND_DEBUG", "1"},
            // Qt 6.4's Wayland plugin leaves its keymap and display objects to the end of
            // the process; whole stacks let the suppressions find it in them.
            {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":fast_unwind_on_malloc=0"},
            {"LSAN_OPTIONS", "suppressions=" + runtime_ + "/leaks.supp:print_suppressions=0"}};
    }
    [[nodiscard]] const Shown& output() const { return *output_; }

private:
    Process weston_;
    std::string runtime_;
    std::optional<Shown> output_;
};

// The game's log is read while it writes it, so a read may stop at any byte: cut anywhere, the
// window has the keyboard only once its commit after the enter is whole, and no cut throws out
// of the wait.
TEST(WaylandLog, aLogCutAnywhereSaysNotYetUntilTheWindowHasDrawnItself) {
    const std::string log =
        "[ 1000.001]  -> wl_compositor@4.create_surface(new id wl_surface@12)\n"
        "[ 1000.002]  -> xdg_wm_base@8.get_xdg_surface(new id xdg_surface@13, wl_surface@12)\n"
        "[ 1000.003]  -> xdg_surface@13.get_toplevel(new id xdg_toplevel@14)\n"
        "[ 1000.004]  -> xdg_toplevel@14.set_title(\"Introduction\")\n"
        "[ 1000.005] wl_keyboard@7.enter(25, wl_surface@12, array[0])\n"
        "[ 1000.006] wl_keyboard@7.modifiers(26, 0, 0, 0, 0)\n"
        "[ 1000.007]  -> wl_surface@12.attach(wl_buffer@30, 0, 0)\n"
        "[ 1000.008]  -> wl_surface@12.commit()\n";
    const std::string commit = "-> wl_surface@12.commit()";
    const std::size_t drawn = log.rfind(commit) + commit.size();
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        const std::string read = log.substr(0, cut);
        bool has = false;
        ASSERT_NO_THROW(has = keyboardOn(read, "Introduction")) << read;
        EXPECT_EQ(has, cut >= drawn) << read;
    }
}

// On Wayland a box is the scoreboard's child toplevel (xdg_toplevel.set_parent), and the
// scoreboard's close box, drawn by Qt in its title bar, ends the game with the box open.
TEST_F(Desktop, onWaylandABoxIsTheScoreboardsChildAndTheCloseBoxEndsTheGame) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    WaylandSession wayland;
    ASSERT_TRUE(wayland.start(session_, p)) << "weston did not come up";
    const Shown& screen = wayland.output();
    session_.startGame(game_, wayland.gameEnvironment());

    // The keys go to weston's window, and weston hands them to the window it activated.
    const auto hasKeyboard = [&](const std::string& title) {
        return Player::waitFor([&] { return keyboardOn(session_.output(), title); }, kWindowWait);
    };
    ASSERT_TRUE(hasKeyboard("Introduction")) << session_.output();
    // Play; pressed again should the key come before the button has the focus.
    ASSERT_TRUE(Player::waitFor(
        [&] {
            p.type(XK_space);
            return Player::waitFor(
                [&] { return !toplevelTitled(session_.output(), "Select players").empty(); }, 1s);
        },
        kWindowWait));
    ASSERT_TRUE(hasKeyboard("Select players")) << session_.output();
    for (int i = 0; i < 11; ++i) {
        p.type(XK_Tab); // past the eleven name boxes to Continue
    }
    p.type(XK_space);
    ASSERT_TRUE(hasKeyboard("Bailsnap")) << session_.output();

    // The scoreboard alone on the screen: the top edge of its title bar, once it has stood
    // still for a few looks, wider than the line-up.
    std::optional<std::array<int, 3>> board;
    int still = 0;
    ASSERT_TRUE(Player::waitFor(
        [&] {
            const auto seen = p.topEdgeWiderThan(screen, WaylandSession::kBackground, 500);
            still = seen && seen == board ? still + 1 : 0;
            board = seen;
            return still >= 10;
        },
        kWindowWait));

    // Play, then Declare until the box asks.
    p.type(XK_space);
    ASSERT_TRUE(Player::waitFor(
        [&] {
            p.type(XK_space);
            return Player::waitFor(
                [&] { return !toplevelTitled(session_.output(), "Declare?").empty(); }, 300ms);
        },
        kWindowWait))
        << "no \"Declare?\"";
    const std::string log = session_.output();
    const std::string box = toplevelTitled(log, "Declare?");
    const std::string scoreboard = toplevelTitled(log, "Bailsnap");
    EXPECT_NE(log.find(box + ".set_parent(" + scoreboard + ")"), std::string::npos)
        << box << " is not the child of " << scoreboard;

    // Qt's title bar puts the close box at its right end, half its height down. A click that
    // only brings the window forward is followed by another, as a player would.
    // The pointer comes in from outside weston's window (weston follows it only once it has
    // entered), and the button is pressed once the game has seen it arrive, as a hand would.
    const int closeX = (*board)[2] - 15;
    const int closeY = (*board)[1] + 12;
    std::optional<int> status;
    for (int click = 0; click < 3 && !status; ++click) {
        const std::size_t before = session_.output().size();
        p.point(screen, screen.width + 10, screen.height + 10);
        p.point(screen, closeX - 4 + click, closeY);
        Player::waitFor(
            [&] { return session_.output().find("wl_pointer@", before) != std::string::npos; },
            kSettle);
        p.click(screen, closeX, closeY);
        status = game_.waitForExit(kExitGuard / 3);
    }
    expectCleanExit(status, withoutWaylandLog(session_.output()));
    EXPECT_TRUE(status) << "scoreboard's title bar from " << (*board)[0] << "," << (*board)[1]
                        << " to " << (*board)[2];
}

// The menu entry's StartupWMClass is the class the game's windows are mapped with (WM_CLASS),
// which a desktop shell goes by to link the windows to the entry and its icon.
TEST_F(Desktop, theWindowsBearTheClassTheMenuEntryNames) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_);
    const auto intro = p.waitForWindow("Introduction");
    ASSERT_TRUE(intro) << session_.output();
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(p.display(), intro->id, &hint), 0);
    const std::string windowClass = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    std::istringstream entry(readFile(DESKTOP_ENTRY));
    std::string named;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("StartupWMClass=", 0) == 0) {
            named = line.substr(line.find('=') + 1);
        }
    }
    EXPECT_EQ(named, windowClass) << DESKTOP_ENTRY;
    p.closeBox(*intro);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

// Bits of /proc/PID/status's SigCgt: which signals the process catches.
bool catchesTerm(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1U) != 0;
        }
    }
    return false;
}

// On a platform with no display server the game starts, shows its first window and ends with
// status 0 on SIGTERM, as from its close box. It catches SIGTERM once its windows are up.
TEST_F(Desktop, offscreenStartsAndEndsCleanlyOnSigterm) {
    session_.startGame(game_, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(
        Player::waitFor([&] { return game_.running() && catchesTerm(game_.pid()); }, kWindowWait))
        << session_.output();
    game_.signal(SIGTERM);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

// Without a display the game says so in one plain line and ends with status 1; the options
// answer without one.
TEST_F(Desktop, answersItsCommandLineAndTheLackOfADisplay) {
    struct Case {
        std::vector<std::string> arguments;
        Process::Environment environment;
        int status;
        std::string_view output; // its start
    };
    const std::string noDisplay = "bailsnap: cannot open a display: neither WAYLAND_DISPLAY nor "
                                  "DISPLAY names one that answers\n";
    const Case cases[] = {
        {{}, {{"DISPLAY", std::nullopt}}, 1, noDisplay},
        {{}, {{"DISPLAY", ":32767"}}, 1, noDisplay},
        {{}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "no-such-compositor"}}, 1, noDisplay},
        {{"--version"}, {{"DISPLAY", std::nullopt}}, 0, "Bailsnap "},
        {{"--help"}, {}, 0, "usage: bailsnap"},
        {{"--no-such-option"}, {}, 2, "bailsnap: unknown option '--no-such-option'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> argv{BAILSNAP_EXECUTABLE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        Process run;
        session_.startGame(run, c.environment, argv);
        const std::optional<int> status = run.waitForExit(kWindowWait);
        const std::string output = session_.output();
        ASSERT_TRUE(status && WIFEXITED(*status)) << output;
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << output;
        EXPECT_EQ(output.substr(0, c.output.size()), c.output);
        if (c.status == 1) {
            EXPECT_EQ(output, noDisplay);
        }
    }
}

} // namespace
