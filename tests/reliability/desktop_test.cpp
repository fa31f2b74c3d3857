// The real bailsnap executable on the desktops a player may have: an X server with a window
// manager (openbox), one with none, a Wayland compositor (weston), a platform with no display
// server at all (offscreen), and no display. Each test has an X server and a session bus of its
// own; waits poll with a bound, as a player would look again.
#include "x_play.h"

#include <filesystem>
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
// from it nor left behind as it comes back; its close box still ends the game with a box open.
TEST_F(Desktop, underAWindowManagerBoxesBelongToTheScoreboard) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    startWindowManager(p);
    session_.startGame(game_);

    const auto intro = p.waitForWindow(kIntroTitle);
    ASSERT_TRUE(intro) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *intro); }, kSettle))
        << describe(p, *intro);
    p.click(*intro, kIntroPlay.centreX(), kIntroPlay.centreY());
    const auto lineUp = p.waitForWindow(kLineUpTitle);
    ASSERT_TRUE(lineUp) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *lineUp); }, kSettle))
        << describe(p, *lineUp);
    p.click(*lineUp, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
    p.click(*lineUp, kLineUpContinue.centreX(), kLineUpContinue.centreY());
    const auto board = p.waitForWindow(kScoreboardTitle);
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
    // Minimised, the game stays so; brought back as a task bar would, the scoreboard brings its
    // box back with it, and the box's keys answer it.
    EXPECT_FALSE(Player::waitFor([&] { return !p.iconic(*board) || !p.iconic(*box); }, 1s))
        << "the game came back by itself";
    p.activate(*board);
    EXPECT_TRUE(Player::waitFor(
        [&] { return p.managedNormal(*board) && p.managedNormal(*box) && p.focus() == box->id; },
        kSettle))
        << "the box did not come back with the keyboard";
    p.type(XK_n);
    EXPECT_TRUE(Player::waitFor([&] { return !p.waitForWindow("Declare?", 0s); }, kSettle))
        << "N did not answer the box brought back";

    p.closeBox(*board);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
}

// The game's windows by their titles under any window manager, fluxbox's override-redirect frames
// included (x_play's finder passes over those).
std::optional<Shown> clientTitled(Display* display, const std::string& title, Window under = 0,
                                  int depth = 0) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, under != 0 ? under : DefaultRootWindow(display), &root, &parent,
                   &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Shown> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) {
            continue;
        }
        char* name = nullptr;
        const bool titled = !a.override_redirect && XFetchName(display, children[i], &name) != 0 &&
                            name != nullptr && title == name;
        if (name != nullptr) {
            XFree(name);
        }
        if (titled) {
            found = Shown{children[i], a.width, a.height};
        } else if (depth < 3) {
            found = clientTitled(display, title, children[i], depth + 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<Shown> waitForClient(Player& p, const std::string& title) {
    std::optional<Shown> found;
    Player::waitFor([&] { return (found = clientTitled(p.display(), title)).has_value(); },
                    kWindowWait);
    return found;
}

// The _NET_REQUEST_FRAME_EXTENTS messages sent to the root window since this began to look: a
// client that selects the root's substructure notifications receives them as the window manager
// does.
class FrameRequests {
public:
    explicit FrameRequests(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_ != nullptr) {
            request_ = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
            XSync(display_, False);
        }
    }
    FrameRequests(const FrameRequests&) = delete;
    FrameRequests& operator=(const FrameRequests&) = delete;
    ~FrameRequests() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    [[nodiscard]] bool connected() const { return display_ != nullptr; }

    int count() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            count_ += event.type == ClientMessage && event.xclient.message_type == request_ ? 1 : 0;
        }
        return count_;
    }

private:
    Display* display_;
    Atom request_ = 0;
    int count_ = 0;
};

// fluxbox lists _NET_REQUEST_FRAME_EXTENTS and never answers it. The game asks once, for its first
// window, and no more: the line-up and the scoreboard appear without waiting for an answer, each
// window's whole frame centred by the frame fluxbox gave the first one, and that first window
// placed again as soon as it is framed.
TEST_F(Desktop, underAWindowManagerThatNeverAnswersTheFrameRequestItIsAskedOnce) {
    Player p(session_.display());
    FrameRequests requests(session_.display());
    ASSERT_TRUE(p.connected() && requests.connected());
    // fluxbox keeps its settings in the home folder it is given.
    struct Home {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("bailsnap-fluxbox-" + std::to_string(getpid()));
        Home() {
            // No wallpaper: setting one, fluxbox would open a message box saying it cannot.
            std::filesystem::create_directories(path / ".fluxbox");
            std::ofstream(path / ".fluxbox" / "overlay") << "background: none\n";
        }
        Home(const Home&) = delete;
        Home& operator=(const Home&) = delete;
        ~Home() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } home;
    windowManager_.start({FLUXBOX_EXECUTABLE},
                         {{"DISPLAY", session_.display()}, {"HOME", home.path.string()}},
                         "/dev/null");
    const Shown root{DefaultRootWindow(p.display()), 0, 0};
    ASSERT_TRUE(Player::waitFor(
        [&] { return !p.property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); },
        kWindowWait))
        << "fluxbox did not come up";
    ASSERT_TRUE(Player::waitFor([&] { return requests.count() == 0; }, kSettle));
    session_.startGame(game_);

    const auto intro = waitForClient(p, kIntroTitle);
    ASSERT_TRUE(intro) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *intro); }, kSettle))
        << describe(p, *intro);
    EXPECT_EQ(requests.count(), 1);
    p.click(*intro, kIntroPlay.centreX(), kIntroPlay.centreY());
    const auto lineUp = waitForClient(p, kLineUpTitle);
    ASSERT_TRUE(lineUp) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *lineUp); }, kSettle))
        << describe(p, *lineUp);
    p.click(*lineUp, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
    p.click(*lineUp, kLineUpContinue.centreX(), kLineUpContinue.centreY());
    const auto board = waitForClient(p, kScoreboardTitle);
    ASSERT_TRUE(board) << session_.output();
    EXPECT_TRUE(Player::waitFor([&] { return frameCentred(p, *board); }, kSettle))
        << describe(p, *board);
    EXPECT_EQ(requests.count(), 1) << "asked again after the first request went unanswered";

    p.closeBox(*board);
    expectCleanExit(game_.waitForExit(kExitGuard), session_.output());
    windowManager_.terminate(); // before its home folder goes
}

// At scale 2 the scoreboard (1306 pixels wide with openbox's frame) is wider than a 1280x1024
// screen: the right end of its caption, with the close box, stays on the screen, and its top.
TEST_F(Desktop, atScaleTwoAScoreboardWiderThanTheScreenKeepsItsCloseBoxOnIt) {
    XSession wide;
    ASSERT_TRUE(wide.start("1280x1024x24"));
    Player p(wide.display());
    ASSERT_TRUE(p.connected());
    Process openbox;
    wide.startOnDisplay(openbox, {OPENBOX_EXECUTABLE, "--sm-disable"});
    ASSERT_TRUE(p.waitForWindowManager(kWindowWait)) << "openbox did not come up";
    Process game;
    wide.startGame(game, {{"QT_SCALE_FACTOR", "2"}});

    const auto intro = p.waitForWindow(kIntroTitle);
    ASSERT_TRUE(intro) << wide.output();
    ASSERT_TRUE(Player::waitFor([&] { return frameOf(p, *intro).has_value(); }, kSettle));
    p.click(*intro, 2 * kIntroPlay.centreX(), 2 * kIntroPlay.centreY());
    const auto lineUp = p.waitForWindow(kLineUpTitle);
    ASSERT_TRUE(lineUp) << wide.output();
    ASSERT_TRUE(Player::waitFor([&] { return frameOf(p, *lineUp).has_value(); }, kSettle));
    p.click(*lineUp, 2 * kLineUpFirstTeam.centreX(), 2 * kLineUpFirstTeam.centreY());
    p.click(*lineUp, 2 * kLineUpContinue.centreX(), 2 * kLineUpContinue.centreY());
    const auto board = p.waitForWindow(kScoreboardTitle);
    ASSERT_TRUE(board) << wide.output();
    ASSERT_GT(board->width, 1280);
    // Qt places by its own pixels, twice the screen's: the frame's end may fall a pixel short.
    const auto closeBoxOnScreen = [&] {
        const std::optional<Frame> f = frameOf(p, *board);
        return f && f->y >= 0 && f->x + f->width <= 1280 && f->x + f->width >= 1278;
    };
    EXPECT_TRUE(Player::waitFor(closeBoxOnScreen, kSettle)) << describe(p, *board);

    p.closeBox(*board);
    expectCleanExit(game.waitForExit(kExitGuard), wide.output());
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
    const auto board = p.waitForCentred(kScoreboardTitle);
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

    lineUp = p.waitForCentred(kLineUpTitle);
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
        ASSERT_NO_THROW(has = keyboardOn(read, kIntroTitle)) << read;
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
    ASSERT_TRUE(hasKeyboard(kIntroTitle)) << session_.output();
    // Play; pressed again should the key come before the button has the focus.
    ASSERT_TRUE(Player::waitFor(
        [&] {
            p.type(XK_space);
            return Player::waitFor(
                [&] { return !toplevelTitled(session_.output(), kLineUpTitle).empty(); }, 1s);
        },
        kWindowWait));
    ASSERT_TRUE(hasKeyboard(kLineUpTitle)) << session_.output();
    for (int i = 0; i < 11; ++i) {
        p.type(XK_Tab); // past the eleven name boxes to Continue
    }
    p.type(XK_space);
    ASSERT_TRUE(hasKeyboard(kScoreboardTitle)) << session_.output();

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

    // Play, then Declare until the box asks; each press is given two seconds, since a Space that
    // reaches the box once it is open answers it.
    p.type(XK_space);
    ASSERT_TRUE(Player::waitFor(
        [&] {
            p.type(XK_space);
            return Player::waitFor(
                [&] { return !toplevelTitled(session_.output(), "Declare?").empty(); }, 2s);
        },
        kWindowWait))
        << "no \"Declare?\"";
    const std::string log = session_.output();
    const std::string box = toplevelTitled(log, "Declare?");
    const std::string scoreboard = toplevelTitled(log, kScoreboardTitle);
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

// One of the game's toplevels in its WAYLAND_DEBUG log: "xdg_toplevel@N" and "xdg_surface@M", and
// where it was made (ids are used again once let go).
struct Toplevel {
    std::string toplevel;
    std::string xdgSurface;
    std::size_t made;
};

std::optional<Toplevel> toplevelOf(const std::string& log, const std::string& title) {
    const std::string toplevel = toplevelTitled(log, title);
    const std::size_t made =
        toplevel.empty() ? std::string::npos : log.rfind(".get_toplevel(new id " + toplevel + ")");
    const std::size_t xdg =
        made == std::string::npos ? std::string::npos : log.rfind("xdg_surface@", made);
    if (xdg == std::string::npos) {
        return std::nullopt;
    }
    return Toplevel{toplevel, log.substr(xdg, made - xdg), made};
}

// The two numbers after `call` ("xdg_toplevel@5.configure(" gives "1000, 740"), where it occurs
// first at or after `from` with both above zero, and where that is. Only whole lines count: a
// read may end in mid-line, "1000, 7".
std::optional<std::pair<std::array<int, 2>, std::size_t>>
sizeAfter(const std::string& log, const std::string& call, std::size_t from) {
    for (std::size_t at = log.find(call, from); at != std::string::npos;
         at = log.find(call, at + 1)) {
        const std::size_t end = log.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        std::istringstream numbers(log.substr(at + call.size(), end - at - call.size()));
        std::array<int, 2> size{};
        char comma = 0;
        if (numbers >> size[0] >> comma >> size[1] && size[0] > 0 && size[1] > 0) {
            return std::pair{size, at};
        }
    }
    return std::nullopt;
}

// The window geometry a toplevel gave itself last before `before`: "(0, 0, W, H)", from the
// whole lines of the log (a read may end in mid-line).
std::string geometryBefore(const std::string& log, const Toplevel& t, std::size_t before) {
    const std::string call = t.xdgSurface + ".set_window_geometry(";
    const std::size_t lastLine = log.rfind('\n');
    const std::size_t at = lastLine == std::string::npos
                               ? std::string::npos
                               : log.rfind(call, std::min(before, lastLine));
    const std::size_t end =
        at == std::string::npos || at < t.made ? std::string::npos : log.find(')', at);
    return end == std::string::npos ? std::string()
                                    : log.substr(at + call.size() - 1, end - at - call.size() + 2);
}

// The screen's pixels in a rectangle of the weston window.
std::vector<unsigned long> pixels(Player& p, const Shown& screen, int x, int y, int width,
                                  int height) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(p.display(), screen.id, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                out.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
    }
    return out;
}

// Where a window `width` wide stands whose title bar is drawn in `colour` over other windows: its
// top row, the first row with a run of that colour as wide as the window but for its rounded
// corners, as left, top and right.
std::optional<std::array<int, 3>> titleBarOf(Player& p, const Shown& screen, int width,
                                             unsigned long colour) {
    const std::vector<unsigned long> all = pixels(p, screen, 0, 0, screen.width, screen.height);
    for (int y = 0; y < screen.height && !all.empty(); ++y) {
        int start = 0;
        for (int x = 0; x <= screen.width; ++x) {
            if (x < screen.width && all[static_cast<std::size_t>(y * screen.width + x)] == colour) {
                continue;
            }
            const int run = x - start;
            if (run >= width - 8 && run <= width) {
                const int left = start - (width - run) / 2;
                return std::array<int, 3>{left, y, left + width - 1};
            }
            start = x + 1;
        }
    }
    return std::nullopt;
}

// Cut anywhere, a size or a geometry is read whole from the last line that is whole, never as
// the start of a number ("1200, 9") or as nothing while an earlier line holds one.
TEST(WaylandLog, aSizeOrGeometryCutInMidLineIsReadFromTheLastWholeLine) {
    const std::string first =
        "[ 1000.004]  -> xdg_surface@13.set_window_geometry(0, 0, 300, 100)\n";
    const std::string second =
        "[ 1000.005]  -> xdg_surface@13.set_window_geometry(0, 0, 366, 184)\n";
    const std::string configure = "[ 1000.006] xdg_toplevel@14.configure(1200, 928, array[4])\n";
    const std::string made = "[ 1000.002]  -> xdg_wm_base@8.get_xdg_surface(new id xdg_surface@13, "
                             "wl_surface@12)\n"
                             "[ 1000.003]  -> xdg_surface@13.get_toplevel(new id xdg_toplevel@14)\n"
                             "[ 1000.003]  -> xdg_toplevel@14.set_title(\"Declare?\")\n";
    const std::string log = made + first + second + configure;
    const Toplevel box{"xdg_toplevel@14", "xdg_surface@13", log.find(".get_toplevel(")};
    for (std::size_t cut = made.size(); cut <= log.size(); ++cut) {
        const std::string read = log.substr(0, cut);
        SCOPED_TRACE(read);
        const std::string expected = cut >= made.size() + first.size() + second.size()
                                         ? "(0, 0, 366, 184)"
                                     : cut >= made.size() + first.size() ? "(0, 0, 300, 100)"
                                                                         : "";
        EXPECT_EQ(geometryBefore(read, box, read.size()), expected);
        const auto size = sizeAfter(read, "xdg_toplevel@14.configure(", 0);
        EXPECT_EQ(size.has_value(), cut == log.size());
        if (size) {
            EXPECT_EQ(size->first, (std::array<int, 2>{1200, 928}));
        }
    }
}

// On Wayland, Qt's title bar offers maximise on every window and box. Maximised, a window takes
// the size weston configures, its contents where they were at its top left, and the game goes
// on; given back its size, it is as before. A box minimised (weston gives no way back) leaves the
// game running, and the scoreboard's close box still ends it.
TEST_F(Desktop, onWaylandMaximiseKeepsTheGameAndMinimiseLosesNothing) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    WaylandSession wayland;
    ASSERT_TRUE(wayland.start(session_, p)) << "weston did not come up";
    const Shown& screen = wayland.output();
    session_.startGame(game_, wayland.gameEnvironment());
    constexpr unsigned long kTitleBar = 0xEFEFEF; // Fusion's window colour, which Qt's bar takes

    // The top edge of the window of that title, alone on the screen, once the game has given it
    // its size and it has stood still as wide for a few looks.
    const auto standing = [&](const std::string& title) {
        std::optional<std::array<int, 3>> edge;
        int still = 0;
        Player::waitFor(
            [&] {
                const std::string log = session_.output();
                const std::optional<Toplevel> t = toplevelOf(log, title);
                const auto size =
                    t ? sizeAfter(log, t->xdgSurface + ".set_window_geometry(0, 0, ", t->made)
                      : std::nullopt;
                const auto seen = size ? p.topEdgeWiderThan(screen, WaylandSession::kBackground,
                                                            size->first[0] - 8)
                                       : std::nullopt;
                const bool wide =
                    seen && std::abs((*seen)[2] + 1 - (*seen)[0] - size->first[0]) <= 2;
                still = wide && seen == edge ? still + 1 : 0;
                edge = seen;
                return still >= 10;
            },
            kWindowWait);
        return still >= 10 ? edge : std::nullopt;
    };
    // A click on a title bar's button, made again until the log shows `call` after it. The
    // pointer comes in from outside weston's window, which follows it only once it has entered.
    const auto clickUntil = [&](int x, int y, const std::string& call) {
        for (int click = 0; click < 3; ++click) {
            const std::size_t before = session_.output().size();
            p.point(screen, screen.width + 10, screen.height + 10);
            p.point(screen, x - 4 + click, y);
            Player::waitFor(
                [&] { return session_.output().find("wl_pointer@", before) != std::string::npos; },
                kSettle);
            p.click(screen, x, y);
            if (Player::waitFor(
                    [&] { return session_.output().find(call, before) != std::string::npos; },
                    kSettle)) {
                return true;
            }
        }
        return false;
    };
    // Maximises the window of that title standing at `edge` with the button Qt draws 40 pixels
    // from its right end, and gives it back its size.
    const auto maximiseAndRestore = [&](const std::string& title, const std::array<int, 3>& edge) {
        SCOPED_TRACE(title);
        const std::optional<Toplevel> t = toplevelOf(session_.output(), title);
        ASSERT_TRUE(t) << "no toplevel \"" << title << "\"";
        const std::size_t start = session_.output().size();
        const std::string normal = geometryBefore(session_.output(), *t, start);
        ASSERT_FALSE(normal.empty()) << t->toplevel << " " << t->xdgSurface;
        // The client area starts inside Qt's bar (30 pixels) and border (3).
        const std::vector<unsigned long> contents =
            pixels(p, screen, edge[0] + 3, edge[1] + 30, 120, 24);

        ASSERT_TRUE(clickUntil(edge[2] + 1 - 40, edge[1] + 15, t->toplevel + ".set_maximized()"));
        std::optional<std::pair<std::array<int, 2>, std::size_t>> configured;
        ASSERT_TRUE(Player::waitFor(
            [&] {
                const std::string log = session_.output();
                configured = sizeAfter(log, t->toplevel + ".configure(", start);
                return configured && log.find(t->xdgSurface + ".set_window_geometry(0, 0, " +
                                                  std::to_string(configured->first[0]) + ", " +
                                                  std::to_string(configured->first[1]) + ")",
                                              configured->second) != std::string::npos;
            },
            kSettle))
            << "the maximised size was not taken\n"
            << withoutWaylandLog(session_.output());
        EXPECT_TRUE(
            Player::waitFor([&] { return pixels(p, screen, 3, 30, 120, 24) == contents; }, kSettle))
            << "the contents moved";
        EXPECT_FALSE(game_.waitForExit(0s)) << withoutWaylandLog(session_.output());

        const std::size_t maximised = session_.output().size();
        ASSERT_TRUE(clickUntil(configured->first[0] - 40, 15, t->toplevel + ".unset_maximized()"));
        EXPECT_TRUE(Player::waitFor(
            [&] {
                return session_.output().find(t->xdgSurface + ".set_window_geometry" + normal,
                                              maximised) != std::string::npos;
            },
            kSettle))
            << "not given back its size " << normal;
    };
    // Space until the window of that title is there: the key may come before the focus.
    // Each press is given two seconds to bring its window: a Space that reaches a box already
    // open answers it, as the player's would.
    const auto pressUntil = [&](const std::string& title) {
        return Player::waitFor(
            [&] {
                p.type(XK_space);
                return Player::waitFor(
                    [&] { return !toplevelTitled(session_.output(), title).empty(); }, 2s);
            },
            kWindowWait);
    };

    auto edge = standing(kIntroTitle);
    ASSERT_TRUE(edge) << "no welcome window";
    maximiseAndRestore(kIntroTitle, *edge);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(pressUntil(kLineUpTitle));
    edge = standing(kLineUpTitle);
    ASSERT_TRUE(edge) << "no line-up";
    maximiseAndRestore(kLineUpTitle, *edge);
    if (HasFatalFailure()) {
        return;
    }
    for (int i = 0; i < 11; ++i) {
        p.type(XK_Tab); // past the eleven name boxes to Continue
    }
    p.type(XK_space);
    const auto board = standing(kScoreboardTitle);
    ASSERT_TRUE(board) << "no scoreboard";
    maximiseAndRestore(kScoreboardTitle, *board);
    if (HasFatalFailure()) {
        return;
    }

    // Play, then Declare until the box asks.
    ASSERT_TRUE(standing(kScoreboardTitle) == board);
    p.type(XK_space);
    ASSERT_TRUE(pressUntil("Declare?"));
    const std::optional<Toplevel> box = toplevelOf(session_.output(), "Declare?");
    ASSERT_TRUE(box);
    std::optional<std::pair<std::array<int, 2>, std::size_t>> boxSize;
    ASSERT_TRUE(Player::waitFor(
        [&] {
            boxSize = sizeAfter(session_.output(), box->xdgSurface + ".set_window_geometry(0, 0, ",
                                box->made);
            return boxSize.has_value();
        },
        kSettle));
    std::optional<std::array<int, 3>> boxEdge;
    ASSERT_TRUE(Player::waitFor(
        [&] { return (boxEdge = titleBarOf(p, screen, boxSize->first[0], kTitleBar)).has_value(); },
        kSettle))
        << "the box is not on the screen";
    maximiseAndRestore("Declare?", *boxEdge);
    if (HasFatalFailure()) {
        return;
    }

    // Minimised, with the button Qt draws 63 pixels from the right end.
    EXPECT_TRUE(Player::waitFor(
        [&] { return titleBarOf(p, screen, boxSize->first[0], kTitleBar) == boxEdge; }, kSettle));
    ASSERT_TRUE(
        clickUntil((*boxEdge)[2] + 1 - 63, (*boxEdge)[1] + 15, box->toplevel + ".set_minimized()"));
    EXPECT_FALSE(game_.waitForExit(1s)) << withoutWaylandLog(session_.output());
    std::optional<int> status;
    for (int click = 0; click < 3 && !status; ++click) {
        clickUntil((*board)[2] - 15, (*board)[1] + 12, "wl_pointer@");
        status = game_.waitForExit(kExitGuard / 3);
    }
    expectCleanExit(status, withoutWaylandLog(session_.output()));
}

// The menu entry's StartupWMClass is the class the game's windows are mapped with (WM_CLASS),
// which a desktop shell goes by to link the windows to the entry and its icon.
TEST_F(Desktop, theWindowsBearTheClassTheMenuEntryNames) {
    Player p(session_.display());
    ASSERT_TRUE(p.connected());
    session_.startGame(game_);
    const auto intro = p.waitForWindow(kIntroTitle);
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
