// The real bailsnap executable on sway, a second Wayland compositor beside the desktop tests'
// weston, which gives the keyboard to whichever window it focuses: a click on the scoreboard
// behind a box, the box moved to the scratchpad or brought back from it. Whatever window sway
// leaves the keyboard on, the box's keys answer it and the game goes on. Sway runs headless,
// driven through its IPC (swaymsg) as its own bindings would drive it, with wtype for the keys.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
// After Qt's JSON: Xlib's macros (Bool, None, Status) would otherwise meet Qt's headers.
#include "x_play.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

using namespace x_play;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A window of sway's tree.
struct Con {
    long id = 0;
    std::string name;
    bool focused = false;
    bool visible = false;
};

// Sway headless, with a session bus and a private runtime folder, and the programs that play on
// it. Sway will not run as root: as root, it and every program on it run as `nobody`.
class SwaySession {
public:
    // An empty string when sway came up; else why not.
    std::string start() {
        if (geteuid() == 0) {
            const passwd* player = getpwnam("nobody");
            if (player == nullptr) {
                return "no user to run sway as (it refuses root), and no 'nobody'";
            }
            uid_ = player->pw_uid;
            gid_ = player->pw_gid;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bailsnap-sway-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return "no runtime folder";
        }
        runtime_ = pattern;
        std::ofstream(runtime_ / "config") << "output HEADLESS-1 resolution 1024x768\n"
                                              "xwayland disable\n";
        std::ofstream(runtime_ / "leaks.supp") << "leak:libwayland-client.so\n"
                                                  "leak:libxkbcommon.so\n"
                                                  "leak:libQt6WaylandClient.so\n"
                                                  "leak:libqwayland-generic.so\n";
        game_ = BAILSNAP_EXECUTABLE;
        if (uid_) {
            // The build's folder may be closed to another user (a clone under /root).
            game_ = runtime_ / "bailsnap";
            std::error_code error;
            if (!fs::copy_file(BAILSNAP_EXECUTABLE, game_, error) ||
                chown(runtime_.c_str(), *uid_, *gid_) != 0) {
                return "cannot make a runtime folder for nobody";
            }
        }
        if (chmod(runtime_.c_str(), 0700) != 0) {
            return "cannot close the runtime folder";
        }

        bus_ = busServer_.startServer(asPlayer(
            {DBUS_DAEMON_EXECUTABLE, "--session", "--nofork", "--nopidfile", "--print-address=3"}));
        sway_.start(asPlayer({SWAY_EXECUTABLE, "-c", (runtime_ / "config").string()}),
                    {{"XDG_RUNTIME_DIR", runtime_.string()},
                     {"HOME", runtime_.string()},
                     {"WLR_BACKENDS", "headless"},
                     {"WLR_LIBINPUT_NO_DEVICES", "1"},
                     {"WLR_RENDERER", "pixman"},
                     {"WAYLAND_DISPLAY", std::nullopt},
                     {"DISPLAY", std::nullopt}},
                    (runtime_ / "sway.log").string());
        if (bus_.empty() || !Player::waitFor(
                                [&] {
                                    findSockets();
                                    return !ipc_.empty() && !display_.empty();
                                },
                                kWindowWait)) {
            return "sway did not come up:\n" + readFile((runtime_ / "sway.log").string());
        }
        // The seat's one keyboard, kept for the whole game. Each wtype below brings a keyboard of
        // its own and takes it away as it ends; were it the seat's only one, the game would bind
        // the seat's keyboard only once that wtype had typed, and its keys would reach no one.
        keyboard_.start(asPlayer({WTYPE_EXECUTABLE, "-s", "86400000"}), environment(), "/dev/null");
        if (!Player::waitFor(
                [&] {
                    return swaymsg({"-t", "get_inputs"}).find("keyboard") != std::string::npos;
                },
                kWindowWait)) {
            return "wtype's keyboard did not come to sway's seat";
        }
        return {};
    }

    SwaySession() = default;
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    ~SwaySession() {
        game.kill();
        keyboard_.kill();
        sway_.terminate();
        busServer_.terminate();
        if (!runtime_.empty()) {
            std::error_code ignored;
            fs::remove_all(runtime_, ignored);
        }
    }

    void startGame() {
        Process::Environment e = environment();
        const char* asan = std::getenv("ASAN_OPTIONS");
        e.insert(e.end(), {{"QT_QPA_PLATFORM", "wayland"},
                           {"DBUS_SESSION_BUS_ADDRESS", bus_},
                           {"HOME", runtime_.string()},
                           {"DISPLAY", std::nullopt},
                           // Qt 6.4's Wayland plugin leaves its keymap and display objects to the
                           // end of the process; whole stacks let the suppressions find it in them.
                           {"ASAN_OPTIONS",
                            std::string(asan != nullptr ? asan : "") + ":fast_unwind_on_malloc=0"},
                           {"LSAN_OPTIONS", "suppressions=" + (runtime_ / "leaks.supp").string() +
                                                ":print_suppressions=0"}});
        game.start(asPlayer({game_.string()}), e, (runtime_ / "game.log").string());
    }

    [[nodiscard]] std::string output() const { return readFile((runtime_ / "game.log").string()); }

    // What swaymsg printed, once it has ended; empty if it failed.
    std::string swaymsg(std::vector<std::string> arguments) {
        std::vector<std::string> argv{SWAYMSG_EXECUTABLE, "-s", ipc_, "-r"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv);
    }

    // A sway command ("[con_id=5] focus"), carried out.
    bool command(const std::string& text) { return !swaymsg({text}).empty(); }

    // wtype's arguments ("-k", "Tab"), typed.
    void type(std::vector<std::string> arguments) {
        std::vector<std::string> argv{WTYPE_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        run(argv);
    }

    // The windows in sway's tree, those in the scratchpad included.
    std::vector<Con> windows() {
        std::vector<Con> found;
        const QJsonDocument tree =
            QJsonDocument::fromJson(QByteArray::fromStdString(swaymsg({"-t", "get_tree"})));
        walk(tree.object(), found);
        return found;
    }

    // The window of that title other than `other`, once there is one.
    std::optional<Con> waitForWindow(const std::string& title, long other = 0) {
        std::optional<Con> found;
        Player::waitFor(
            [&] {
                found.reset();
                for (const Con& c : windows()) {
                    if (c.name == title && c.id != other) {
                        found = c;
                    }
                }
                return found.has_value();
            },
            kWindowWait);
        return found;
    }

    // Whether that window comes to have the keyboard.
    bool waitForFocus(long id) {
        return Player::waitFor(
            [&] {
                const std::vector<Con> all = windows();
                return std::any_of(all.begin(), all.end(),
                                   [&](const Con& c) { return c.id == id && c.focused; });
            },
            kWindowWait);
    }

    // Whether that window goes from the tree.
    bool waitForGone(long id) {
        return Player::waitFor(
            [&] {
                const std::vector<Con> all = windows();
                return std::none_of(all.begin(), all.end(),
                                    [&](const Con& c) { return c.id == id; });
            },
            kWindowWait);
    }

    Process game; // ended first

private:
    static void walk(const QJsonObject& node, std::vector<Con>& found) {
        const QString type = node.value("type").toString();
        if (type == "con" || type == "floating_con") {
            found.push_back({static_cast<long>(node.value("id").toDouble()),
                             node.value("name").toString().toStdString(),
                             node.value("focused").toBool(), node.value("visible").toBool()});
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue child : node.value(children).toArray()) {
                walk(child.toObject(), found);
            }
        }
    }

    [[nodiscard]] Process::Environment environment() const {
        return {{"XDG_RUNTIME_DIR", runtime_.string()}, {"WAYLAND_DISPLAY", display_}};
    }

    // `argv` as the user sway runs as.
    [[nodiscard]] std::vector<std::string> asPlayer(std::vector<std::string> argv) const {
        if (!uid_) {
            return argv;
        }
        std::vector<std::string> as{SETPRIV_EXECUTABLE, "--reuid=" + std::to_string(*uid_),
                                    "--regid=" + std::to_string(*gid_), "--clear-groups", "--"};
        as.insert(as.end(), argv.begin(), argv.end());
        return as;
    }

    // Runs a client of sway's to its end and returns its output, or nothing if it failed.
    std::string run(const std::vector<std::string>& argv) {
        const std::string out = (runtime_ / "client.out").string();
        Process client;
        client.start(asPlayer(argv), environment(), out);
        const std::optional<int> status = client.waitForExit(kWindowWait);
        const std::string printed = readFile(out);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? printed : std::string();
    }

    // Sway's IPC socket and its Wayland display, made in the runtime folder as it starts.
    void findSockets() {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(runtime_, error)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_socket(error)) {
                continue;
            }
            if (name.rfind("sway-ipc.", 0) == 0) {
                ipc_ = entry.path().string();
            } else if (name.rfind("wayland-", 0) == 0) {
                display_ = name;
            }
        }
    }

    std::optional<uid_t> uid_;
    std::optional<gid_t> gid_;
    fs::path runtime_;
    fs::path game_;
    std::string ipc_;
    std::string display_;
    std::string bus_;
    Process busServer_;
    Process sway_;
    Process keyboard_;
};

// What is done to the box before its key is pressed: sway commands, "%board" and "%box" standing
// for the two windows' ids, and the window sway leaves the keyboard on then.
struct Move {
    const char* name;
    std::vector<std::string> commands;
    bool boxFocused;
};

void PrintTo(const Move& m, std::ostream* out) {
    *out << m.name;
}

std::string withIds(std::string command, long board, long box) {
    for (const auto& [mark, id] : {std::pair{"%board", board}, std::pair{"%box", box}}) {
        if (const std::size_t at = command.find(mark); at != std::string::npos) {
            command.replace(at, std::string_view(mark).size(), std::to_string(id));
        }
    }
    return command;
}

const Move kMoves[] = {
    // A click on the scoreboard beside the box, as sway carries it out.
    {"scoreboardFocused", {"[con_id=%board] focus"}, false},
    {"boxInTheScratchpad", {"[con_id=%box] move scratchpad", "[con_id=%board] focus"}, false},
    {"boxBackFromTheScratchpad", {"[con_id=%box] move scratchpad", "scratchpad show"}, true},
    {"scoreboardFocusedOnceTheBoxIsBack",
     {"[con_id=%box] move scratchpad", "scratchpad show", "[con_id=%board] focus"},
     false},
};

class OnSway : public ::testing::TestWithParam<Move> {};

// The move made on "Declare?", then N: the box goes and the innings goes on, and Declare opens
// it again; the move made again, then Y: the declared score's box, on which the move and Return
// end the game with status 0.
TEST_P(OnSway, theBoxsKeysAnswerItWhereverTheKeyboardIs) {
    SwaySession sway;
    const std::string trouble = sway.start();
    if (trouble.rfind("no user", 0) == 0) {
        GTEST_SKIP() << trouble;
    }
    ASSERT_EQ(trouble, "");
    sway.startGame();
    const auto fail = [&] { return sway.output(); };

    const auto intro = sway.waitForWindow(kIntroTitle);
    ASSERT_TRUE(intro && sway.waitForFocus(intro->id)) << fail();
    sway.type({"-k", "space"}); // Play
    const auto lineUp = sway.waitForWindow(kLineUpTitle);
    ASSERT_TRUE(lineUp && sway.waitForFocus(lineUp->id)) << fail();
    std::vector<std::string> toContinue;
    for (int i = 0; i < 13; ++i) {
        toContinue.insert(toContinue.end(), {"-k", "Tab"});
    }
    toContinue.insert(toContinue.end(), {"-k", "space", "-M", "shift", "-k", "Tab", "-k", "Tab",
                                         "-m", "shift", "-k", "space"});
    sway.type(toContinue); // a team, then Continue
    const auto board = sway.waitForWindow(kScoreboardTitle);
    ASSERT_TRUE(board && sway.waitForFocus(board->id)) << fail();
    // Play, the slowest speed, and Declare during the first pause.
    sway.type({"-k", "space", "-k", "F3", "-k", "space"});

    const auto answer = [&](const Con& box, const char* key) {
        for (const std::string& c : GetParam().commands) {
            ASSERT_TRUE(sway.command(withIds(c, board->id, box.id))) << c;
        }
        ASSERT_TRUE(sway.waitForFocus(GetParam().boxFocused ? box.id : board->id));
        sway.type({"-k", key});
        EXPECT_TRUE(sway.waitForGone(box.id)) << key << " did not answer \"" << box.name << "\"\n"
                                              << fail();
    };
    const auto declare = sway.waitForWindow("Declare?");
    ASSERT_TRUE(declare) << "no \"Declare?\"\n" << fail();
    answer(*declare, "n");
    if (HasFailure()) {
        return;
    }
    ASSERT_FALSE(sway.game.waitForExit(0s)) << fail();
    ASSERT_TRUE(sway.waitForFocus(board->id));
    sway.type({"-k", "space"}); // Declare, which still has the scoreboard's focus
    const auto again = sway.waitForWindow("Declare?", declare->id);
    ASSERT_TRUE(again) << "no \"Declare?\" after No: the innings stopped\n" << fail();
    answer(*again, "y");
    if (HasFailure()) {
        return;
    }
    const auto declared = sway.waitForWindow(kScoreboardTitle, board->id);
    ASSERT_TRUE(declared) << "Yes brought no declared score\n" << fail();
    answer(*declared, "Return");
    expectCleanExit(sway.game.waitForExit(kExitGuard), sway.output());
}

INSTANTIATE_TEST_SUITE_P(Moves, OnSway, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Move>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
