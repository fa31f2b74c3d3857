// The real bailsnap executable on an X server of the test's own, driven from outside as a
// player would: mouse clicks and keys through XTest, windows found by their captions, pixels
// read back. Shared by the subprocess tests of the desktop. The places clicked and looked at, the
// windows' captions and the colours waited for are read from the windows' own tables.
#pragma once

// Before Xlib, whose macros (Bool, None, Status) Qt's headers would otherwise meet.
#include "innings/board.h"
#include "windows/layout.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (Bool, None, Status) would otherwise rename gtest's functions.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace x_play {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often a condition seen only from outside (a window mapped, a pixel's colour) is looked at.
constexpr auto kPoll = 5ms;
// A guard against a hang, not a measure: how long a closed program may take to go.
constexpr auto kExitGuard = 10s;
// Sanitizer builds start slowly; an ordinary start takes well under a second.
constexpr auto kWindowWait = 30s;

// Places in twips from a client area's top left corner; 15 twips to the pixel.
struct Rect {
    int x, y, width, height;
    [[nodiscard]] int centreX() const { return (x + width / 2) / windows::kTwipsPerPixel; }
    [[nodiscard]] int centreY() const { return (y + height / 2) / windows::kTwipsPerPixel; }
};

// Where a control of a window's table stands in its client area, a frame's child counted from
// the frame's corner.
inline Rect rectOf(const windows::Layout& layout, std::string_view name, int index = -1) {
    const windows::ControlSpec& spec = windows::rowOf(layout, name, index);
    Rect rect{spec.x, spec.y, spec.width, spec.height};
    if (!spec.parent.empty()) {
        const windows::ControlSpec& frame = windows::rowOf(layout, spec.parent);
        rect.x += frame.x;
        rect.y += frame.y;
    }
    return rect;
}

inline const std::string kIntroTitle{windows::introLayout().window.caption};
inline const std::string kLineUpTitle{windows::lineUpLayout().window.caption};
inline const std::string kScoreboardTitle{windows::scoreboardLayout().window.caption};

inline const Rect kIntroPlay = rectOf(windows::introLayout(), windows::kIntroPlay);
inline const Rect kLineUpFirstTeam = rectOf(windows::lineUpLayout(), windows::kTeamButtons.front());
inline const Rect kLineUpContinue = rectOf(windows::lineUpLayout(), windows::kLineUpContinue);
// The scoreboard's client area lies below its menu bar, so its places are taken from the bottom.
inline const int kScoreboardClientHeight = windows::scoreboardLayout().window.clientHeight;
inline const Rect kScoreboardButton =
    rectOf(windows::scoreboardLayout(), innings::fieldRow(innings::Field::Command1).control);
inline const Rect kFirstBall =
    rectOf(windows::scoreboardLayout(), innings::fieldRow(innings::Field::ballbut).control, 0);
inline const Rect kResult =
    rectOf(windows::scoreboardLayout(), innings::fieldRow(innings::Field::result).control);

// A ball circle lit for the ball about to be bowled, and the commentary line of an appeal.
constexpr unsigned long kRed = innings::colours::red;
constexpr unsigned long kAppealGreen = innings::colours::green;

[[noreturn]] inline void die(const char* what) {
    std::perror(what);
    std::_Exit(127);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int ignoreXErrors(Display*, XErrorEvent*) {
    return 0; // a window may go between being listed and being asked about
}

// A child process, ended with SIGKILL if it is still there when this goes.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { kill(); }

    // Runs `argv` on that X display and session bus, its output and errors into `outputPath`.
    // What a child's environment changes: a value to set, or none to remove the variable.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Runs `argv` with that environment, its output and errors into `outputPath`.
    void start(std::vector<std::string> argv, const Environment& environment,
               const std::string& outputPath) {
        pid_ = fork();
        if (pid_ < 0) {
            die("fork");
        }
        if (pid_ == 0) {
            for (const auto& [name, value] : environment) {
                if (value) {
                    setenv(name.c_str(), value->c_str(), 1);
                } else {
                    unsetenv(name.c_str());
                }
            }
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) {
                die("output");
            }
            exec(argv);
        }
    }

    // Runs a server that prints where it can be reached on descriptor 3, and returns that line.
    std::string startServer(std::vector<std::string> argv) {
        std::array<int, 2> fds{};
        if (pipe(fds.data()) != 0) {
            die("pipe");
        }
        pid_ = fork();
        if (pid_ < 0) {
            die("fork");
        }
        if (pid_ == 0) {
            close(fds[0]);
            if (dup2(fds[1], 3) < 0) {
                die("dup2");
            }
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            exec(argv);
        }
        close(fds[1]);
        std::string line;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(fds[0]);
        return line;
    }

    // The exit status, once the process has ended within `timeout`.
    std::optional<int> waitForExit(Clock::duration timeout) {
        const auto until = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            const pid_t got = waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                pid_ = -1;
                return status;
            }
            if (got < 0 && errno != EINTR) {
                return std::nullopt;
            }
            if (Clock::now() >= until) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(1ms);
        }
        return std::nullopt;
    }

    [[nodiscard]] bool running() const { return pid_ > 0; }
    [[nodiscard]] pid_t pid() const { return pid_; }

    void signal(int number) const {
        if (pid_ > 0) {
            ::kill(pid_, number);
        }
    }

    void terminate() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            if (!waitForExit(5s)) {
                kill();
            }
        }
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    [[noreturn]] static void exec(std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (std::string& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        die(args[0]);
    }

    pid_t pid_ = -1;
};

// A top-level window: its X id and where its client area starts on the screen.
struct Shown {
    Window id = 0;
    int width = 0;
    int height = 0;
};

// The player's side of the X connection: finding windows by title, clicking, typing, looking.
class Player {
public:
    explicit Player(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_ != nullptr) {
            XSetErrorHandler(ignoreXErrors);
            protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
            deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
            netName_ = XInternAtom(display_, "_NET_WM_NAME", False);
            utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        }
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

    [[nodiscard]] bool connected() const { return display_ != nullptr; }
    [[nodiscard]] Display* display() const { return display_; }

    // The mapped top-level window of that title, once there is one within `timeout`.
    std::optional<Shown> waitForWindow(std::string_view title,
                                       Clock::duration timeout = kWindowWait) {
        std::optional<Shown> found;
        if (!waitFor([&] { return (found = window(title)).has_value(); }, timeout)) {
            return std::nullopt;
        }
        return found;
    }

    // The same for one of the game's own windows, once it also stands centred on the screen: it
    // is placed straight after it is shown, and a click aimed before that would land beside it.
    std::optional<Shown> waitForCentred(std::string_view title) {
        std::optional<Shown> found;
        if (!waitFor([&] { return (found = window(title)).has_value() && centred(*found); },
                     kWindowWait)) {
            return std::nullopt;
        }
        return found;
    }

    // Waits until the client-area pixel at (x, y) pixels shows `colour`.
    bool waitForColour(const Shown& w, int x, int y, unsigned long colour,
                       Clock::duration timeout) {
        return waitFor([&] { return pixel(w, x, y) == colour; }, timeout);
    }

    void click(const Shown& w, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w.id, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    // With no window manager to hand out the keyboard, the window is given it first.
    void press(const Shown& w, KeySym key, unsigned long delay = 0) {
        giveKeyboard(w);
        type(key, delay);
    }

    void giveKeyboard(const Shown& w) {
        XSetInputFocus(display_, w.id, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // A key, to whichever window has the keyboard. The server holds the key back `delay` ms:
    // Qt takes a release and a press of one key that bear the same time for key repeat, and a
    // player's two presses never do.
    void type(KeySym key, unsigned long delay = 0) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, delay);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // The window that has the keyboard focus.
    Window focus() {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        return focused;
    }

    // Where the client area's top left corner is on the screen.
    std::pair<int, int> position(const Shown& w) {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w.id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y};
    }

    [[nodiscard]] std::pair<int, int> screenSize() const {
        return {DisplayWidth(display_, DefaultScreen(display_)),
                DisplayHeight(display_, DefaultScreen(display_))};
    }

    // The window the window manager is told `w` belongs to (WM_TRANSIENT_FOR), or 0.
    Window transientFor(const Shown& w) {
        Window owner = 0;
        return XGetTransientForHint(display_, w.id, &owner) != 0 ? owner : 0;
    }

    // A property of 32-bit items (CARDINAL or ATOM), empty if it is not set.
    std::vector<long> property(const Shown& w, const char* name, Atom type) {
        std::vector<long> items;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w.id, XInternAtom(display_, name, False), 0, 1024, False,
                               type, &actual, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32) {
                const auto* longs = reinterpret_cast<const long*>(data);
                items.assign(longs, longs + count);
            }
            XFree(data);
        }
        return items;
    }

    [[nodiscard]] Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // Asks for the window to be moved, as a program would (the window manager places its frame).
    void move(const Shown& w, int x, int y) {
        XMoveWindow(display_, w.id, x, y);
        XSync(display_, False);
    }

    // Moves the pointer to (x, y) of the window's client area without clicking.
    void point(const Shown& w, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w.id, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XSync(display_, False);
    }

    // The first row of the window holding a run of at least `run` pixels that are not
    // `background`, as left, top and right of the run: the top edge of the topmost window at
    // least that wide on a plain desktop, which a pointer's sprite is too small to pass for.
    std::optional<std::array<int, 3>> topEdgeWiderThan(const Shown& w, unsigned long background,
                                                       int run) {
        XImage* image = XGetImage(display_, w.id, 0, 0, static_cast<unsigned>(w.width),
                                  static_cast<unsigned>(w.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return std::nullopt;
        }
        std::optional<std::array<int, 3>> edge;
        for (int y = 0; y < w.height && !edge; ++y) {
            int start = 0;
            for (int x = 0; x <= w.width && !edge; ++x) {
                if (x == w.width || (XGetPixel(image, x, y) & 0xFFFFFF) == background) {
                    if (x - start >= run) {
                        edge = std::array<int, 3>{start, y, x - 1};
                    }
                    start = x + 1;
                }
            }
        }
        XDestroyImage(image);
        return edge;
    }

    // Asks the window manager to minimise the window, as its title bar would.
    void iconify(const Shown& w) {
        XIconifyWindow(display_, w.id, DefaultScreen(display_));
        XSync(display_, False);
    }

    // Asks the window manager to bring the window forward and give it the keyboard, as a task
    // bar's button does.
    void activate(const Shown& w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w.id;
        event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // the request of a pager or a task bar
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display_, False);
    }

    // Whether the window manager holds the window minimised, or shown (ICCCM's WM_STATE).
    bool iconic(const Shown& w) { return wmState(w) == IconicState; }
    bool managedNormal(const Shown& w) { return wmState(w) == NormalState; }

    // Waits until a window manager runs on the display and answers requests: it has answered
    // _NET_REQUEST_FRAME_EXTENTS for a window of the test's own.
    bool waitForWindowManager(Clock::duration timeout) {
        const Window root = DefaultRootWindow(display_);
        const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0);
        const Shown probed{probe, 10, 10};
        const auto until = Clock::now() + timeout;
        bool answered = false;
        while (!answered && Clock::now() < until) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = probe;
            event.xclient.message_type = atom("_NET_REQUEST_FRAME_EXTENTS");
            event.xclient.format = 32;
            XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
            XSync(display_, False);
            answered = waitFor(
                [&] { return !property(probed, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); },
                std::chrono::milliseconds(100));
        }
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        return answered;
    }

    // Waits, polling, until `condition` holds or `timeout` has passed.
    static bool waitFor(const std::function<bool()>& condition, Clock::duration timeout) {
        const auto until = Clock::now() + timeout;
        while (!condition()) {
            if (Clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return true;
    }

    // What a window manager sends when the window's close box is clicked.
    void closeBox(const Shown& w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w.id;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w.id, False, NoEventMask, &event);
        XSync(display_, False);
    }

private:
    long wmState(const Shown& w) {
        const std::vector<long> items = property(w, "WM_STATE", atom("WM_STATE"));
        return items.empty() ? WithdrawnState : items[0];
    }

    // With no window manager there is no frame: the window itself is what is centred.
    bool centred(const Shown& w) {
        int x = 0;
        int y = 0;
        Window child = 0;
        const Window root = DefaultRootWindow(display_);
        XTranslateCoordinates(display_, w.id, root, 0, 0, &x, &y, &child);
        const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
        const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
        return x == (screenWidth - w.width) / 2 && y == (screenHeight - w.height) / 2;
    }

    std::string title(Window id) {
        std::string result;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, id, netName_, 0, 1024, False, utf8_, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            result.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
            return result;
        }
        char* name = nullptr;
        if (XFetchName(display_, id, &name) != 0 && name != nullptr) {
            result = name;
            XFree(name);
        }
        return result;
    }

    // A window manager puts each window into a frame of its own: the window is looked for
    // among the root's children and the frames' children.
    std::optional<Shown> window(std::string_view wanted, Window under = 0, int depth = 0) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Shown> found;
        if (XQueryTree(display_, under != 0 ? under : DefaultRootWindow(display_), &root, &parent,
                       &children, &count) == 0) {
            return found;
        }
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, children[i], &a) == 0 || a.map_state != IsViewable ||
                a.override_redirect) {
                continue;
            }
            if (title(children[i]) == wanted) {
                found = Shown{children[i], a.width, a.height};
            } else if (depth < 2) {
                found = window(wanted, children[i], depth + 1);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    std::optional<unsigned long> pixel(const Shown& w, int x, int y) {
        XImage* image = XGetImage(display_, w.id, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return std::nullopt;
        }
        const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }

    Display* display_;
    Atom protocols_ = 0;
    Atom deleteWindow_ = 0;
    Atom netName_ = 0;
    Atom utf8_ = 0;
};

// The scoreboard's places, counted from the bottom of its window.
inline int scoreboardY(const Shown& board, int twips) {
    return board.height - (kScoreboardClientHeight - twips) / windows::kTwipsPerPixel;
}

inline std::optional<Shown> toLineUp(Player& p) {
    const auto intro = p.waitForCentred(kIntroTitle);
    if (!intro) {
        return std::nullopt;
    }
    p.click(*intro, kIntroPlay.centreX(), kIntroPlay.centreY());
    return p.waitForCentred(kLineUpTitle);
}

inline std::optional<Shown> toScoreboard(Player& p) {
    const auto lineUp = toLineUp(p);
    if (!lineUp) {
        return std::nullopt;
    }
    p.click(*lineUp, kLineUpFirstTeam.centreX(), kLineUpFirstTeam.centreY());
    p.click(*lineUp, kLineUpContinue.centreX(), kLineUpContinue.centreY());
    return p.waitForCentred(kScoreboardTitle);
}

inline void clickScoreboardButton(Player& p, const Shown& board) {
    p.click(board, kScoreboardButton.centreX(), scoreboardY(board, kScoreboardButton.y) + 14);
}

// Play pressed: the first ball's circle lights red for the pause before it is bowled.
inline std::optional<Shown> toFirstPause(Player& p) {
    const auto board = toScoreboard(p);
    if (!board) {
        return std::nullopt;
    }
    clickScoreboardButton(p, *board);
    if (!p.waitForColour(*board, kFirstBall.centreX(), scoreboardY(*board, kFirstBall.y) + 11, kRed,
                         kWindowWait)) {
        ADD_FAILURE() << "the first ball's circle never lit";
        return std::nullopt;
    }
    return board;
}

// Play pressed and Super Fast chosen with F1.
inline std::optional<Shown> toSuperFastPlay(Player& p) {
    const auto board = toFirstPause(p);
    if (board) {
        p.press(*board, XK_F1);
    }
    return board;
}

// An appeal holds the play with the commentary line on green.
inline std::optional<Shown> toAppeal(Player& p) {
    const auto board = toSuperFastPlay(p);
    if (board &&
        !p.waitForColour(*board, 8, scoreboardY(*board, kResult.y) + 15, kAppealGreen, 120s)) {
        ADD_FAILURE() << "no appeal within two minutes at Super Fast";
        return std::nullopt;
    }
    return board;
}

inline std::optional<Shown> toDeclareBox(Player& p) {
    const auto board = toFirstPause(p);
    if (board) {
        clickScoreboardButton(p, *board);
        if (!p.waitForWindow("Declare?")) {
            ADD_FAILURE() << "the Declare button opened no box";
            return std::nullopt;
        }
    }
    return board;
}

// A whole innings at Super Fast, to its first message box.
inline std::optional<Shown> toInningsClosed(Player& p) {
    const auto board = toSuperFastPlay(p);
    if (board && !p.waitForWindow("Innings Closed", 280s)) {
        ADD_FAILURE() << "the innings did not close within 280 s at Super Fast";
        return std::nullopt;
    }
    return board;
}

inline std::optional<Shown> toPlayAgain(Player& p) {
    const auto board = toInningsClosed(p);
    if (board) {
        const auto box = p.waitForWindow("Innings Closed");
        if (box) {
            p.press(*box, XK_Return);
        }
        if (!box || !p.waitForWindow("Play Again?")) {
            ADD_FAILURE() << "OK on \"Innings Closed\" brought no \"Play Again?\"";
            return std::nullopt;
        }
    }
    return board;
}

// An X server and a session bus of the test's own, as a desktop would give the game, and a file
// for the game's output.
class XSession {
public:
    XSession() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bailsnap-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            outputPath_ = pattern;
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() {
        busServer_.terminate();
        server_.terminate();
        if (!outputPath_.empty()) {
            std::remove(outputPath_.c_str());
        }
    }

    // Whether the server and the bus came up; `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    bool start(const std::string& screen = "1024x768x24") {
        // -noreset: with no client left (between two games of a test, or between the game's
        // display check and its connection) Xvfb would otherwise reset itself and refuse
        // connections for a moment, which a desktop's server never does while a session runs.
        const std::string number =
            server_.startServer({XVFB_EXECUTABLE, "-displayfd", "3", "-screen", "0", screen,
                                 "-noreset", "-nolisten", "tcp"});
        if (number.empty()) {
            return false;
        }
        display_ = ":" + number;
        // A desktop session has a message bus; without one Qt's attempt to reach it leaves
        // libdbus holding a buffer at exit, which LeakSanitizer reports for any Qt program.
        bus_ = busServer_.startServer(
            {DBUS_DAEMON_EXECUTABLE, "--session", "--nofork", "--nopidfile", "--print-address=3"});
        return !bus_.empty() && !outputPath_.empty();
    }

    // Starts the game on this display and bus.
    // Starts the game on this display and bus, on X11 whatever else the machine offers, with
    // `extra` changes to its environment.
    void startGame(Process& game, const Process::Environment& extra = {},
                   std::vector<std::string> argv = {BAILSNAP_EXECUTABLE}) const {
        Process::Environment environment{{"DISPLAY", display_},
                                         {"DBUS_SESSION_BUS_ADDRESS", bus_},
                                         {"QT_QPA_PLATFORM", std::nullopt},
                                         {"WAYLAND_DISPLAY", std::nullopt}};
        environment.insert(environment.end(), extra.begin(), extra.end());
        game.start(std::move(argv), environment, outputPath_);
    }

    // Starts another program on this display, its output thrown away.
    void startOnDisplay(Process& program, std::vector<std::string> argv) const {
        program.start(std::move(argv), {{"DISPLAY", display_}}, "/dev/null");
    }

    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] const std::string& bus() const { return bus_; }
    [[nodiscard]] std::string output() const { return readFile(outputPath_); }

private:
    Process server_;
    Process busServer_;
    std::string display_;
    std::string bus_;
    std::string outputPath_;
};

// The lines of `output` that are neither empty nor expected (tests/support/
// expected_game_output.txt): a warning or critical message of the game or of Qt, an internal
// error, a sanitizer's report.
inline std::vector<std::string> unexpectedLines(const std::string& output) {
    const std::string listed = readFile(BAILSNAP_EXPECTED_OUTPUT);
    EXPECT_FALSE(listed.empty()) << "could not read " << BAILSNAP_EXPECTED_OUTPUT;
    std::vector<std::string> expected;
    std::istringstream patterns(listed);
    for (std::string pattern; std::getline(patterns, pattern);) {
        if (!pattern.empty() && pattern.front() != '#') {
            expected.push_back(pattern);
        }
    }
    std::vector<std::string> unexpected;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && std::none_of(expected.begin(), expected.end(), [&](const auto& e) {
                return fnmatch(e.c_str(), line.c_str(), 0) == 0;
            })) {
            unexpected.push_back(line);
        }
    }
    return unexpected;
}

// The end of a game: status 0, and nothing on its output but the expected lines.
inline void expectCleanExit(const std::optional<int>& status, const std::string& output) {
    ASSERT_TRUE(status.has_value()) << "still running\n" << output;
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << output;
    if (WIFEXITED(*status)) {
        EXPECT_EQ(WEXITSTATUS(*status), 0) << output;
    }
    for (const std::string& line : unexpectedLines(output)) {
        ADD_FAILURE() << "the game printed: " << line;
    }
}

} // namespace x_play
