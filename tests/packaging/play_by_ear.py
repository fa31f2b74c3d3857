#!/usr/bin/python3
"""The real bailsnap played by keys, as a blind player meets it on a desktop of its own: an
X server, a window manager, a session bus and the accessibility bus, and the game's tree and
notices read through AT-SPI, the way a screen reader reads them.

  play_by_ear.py GAME --check      checks the tree and the notices of three innings at Super Fast,
                                   played through Play again, with a client started afresh
                                   at each line-up and scoreboard, and no speech server: the
                                   notices are the voice
  play_by_ear.py GAME --hear       plays under Orca with a speech server whose stand-in voice
                                   takes as long as a real one, pressing nothing but Play, F9
                                   and the speed keys, and checks what was heard and when
  play_by_ear.py GAME --listen [--rate N]
                                   the same, printing each notice with when its ball happened,
                                   when it began to be heard or that it was dropped, and a
                                   summary per speed
  play_by_ear.py GAME --review     plays under Orca on the same rig and goes back over the
                                   innings by the review keys: V to "wickets only" in the first
                                   overs, then Super Fast to the all-out box, and in it ten
                                   presses of W, then Home and End; checks what was heard, and
                                   how soon after each key, and prints the delays

The stand-in voice renders each utterance with espeak-ng to a file and sleeps for its length, so
it needs no sound card; it logs when each utterance began. Orca starts once per user: whatever
starts it here holds a lock for as long as it runs. Every wait polls with a bound. The two boxes
at the end are answered through their buttons' actions.
"""

import argparse
import fcntl
import fnmatch
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 60.0  # a guard against a hang, not a measure; sanitizer builds start slowly
INNINGS_WAIT = 600.0
CHECKED_INNINGS = 3  # through Play again: every innings must be as reachable as the first

KEY_SPACE, KEY_TAB = 0x20, 0xFF09
KEY_F1, KEY_F3, KEY_F4, KEY_F9 = 0xFFBE, 0xFFC0, 0xFFC1, 0xFFC6
KEY_V, KEY_W, KEY_HOME, KEY_END = 0x76, 0x77, 0xFF50, 0xFF57
ORCA_LOCK_WAIT = 1800.0  # another run under Orca may hold the lock for a whole innings

# The speech server's own voice for a stand-in: how long espeak-ng takes to say the text at the
# rate asked, in silence. Each begun utterance is logged with the time it began, and END once it
# has been said to its end (an utterance cut short is killed before).
VOICE_SCRIPT = r"""#!/bin/sh
t=$(mktemp); cat > "$t.txt"
espeak-ng -s "$1" -w "$t" -f "$t.txt" 2>/dev/null
b=$(stat -c %s "$t")
printf '%s %s\n' "$(date +%s.%N)" "$(tr '\n' ' ' < "$t.txt")" >> "$2"
rm -f "$t" "$t.txt"
sleep "$(awk -v b="$b" 'BEGIN { printf "%.3f", (b - 44) / 44100 }')"
printf '%s END\n' "$(date +%s.%N)" >> "$2"
"""


def orca_lock():
    """The one lock of this user's Orca runs (scripts/listen, the tests), held until exit."""
    path = "/tmp/bailsnap-orca-%d.lock" % os.getuid()
    handle = open(path, "a")
    until = time.monotonic() + ORCA_LOCK_WAIT
    while True:
        try:
            fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return handle
        except BlockingIOError:
            if time.monotonic() > until:
                raise TimeoutError("another run under Orca kept " + path)
            time.sleep(0.5)


def start_speech_server(desktop, folder):
    """A speech server of the desktop's own, speaking with the paced stand-in voice at its
    default rate; returns the log of what began to be heard."""
    conf = os.path.join(folder, "speechd")
    os.makedirs(os.path.join(conf, "modules"))
    voice = os.path.join(folder, "voice.sh")
    heard = os.path.join(folder, "heard.log")
    with open(voice, "w") as f:
        f.write(VOICE_SCRIPT)
    os.chmod(voice, 0o755)
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('AddModule "paced" "sd_generic" "paced.conf"\nDefaultModule paced\n'
                'LogDir "%s"\n'
                # The stand-in plays nothing; an output it can open without a sound card.
                'AudioOutputMethod "libao"\n' % folder)
    with open(os.path.join(conf, "modules", "paced.conf"), "w") as f:
        f.write('GenericExecuteSynth "printf %%s \\\'$DATA\\\' | %s $RATE %s"\n'
                'GenericRateAdd 175\nGenericRateMultiply 100\nGenericRateForceInteger 1\n'
                'GenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "en"\n'
                % (voice, heard))
    socket = os.path.join(folder, "speechd.sock")
    desktop.start(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-c", "unix_socket",
                   "-S", socket, "-P", os.path.join(folder, "speechd.pid")])
    os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    poll(lambda: os.path.exists(socket), WAIT, "the speech server", pumping=False)
    return heard


class Desktop:
    """Xvfb, openbox, a session bus and the accessibility bus, ended in reverse order."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        read, write = os.pipe()
        # -noreset: between two clients (the probes for the window manager, before it has
        # connected) Xvfb would otherwise reset itself and refuse connections for a moment, and
        # the window manager, refused, would never come up.
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                     "-noreset", "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            os.environ["DISPLAY"] = ":" + pipe.readline().strip()
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        os.environ["XDG_RUNTIME_DIR"] = folder
        os.environ["HOME"] = folder
        os.environ.pop("QT_QPA_PLATFORM", None)
        # The launcher keeps whether a screen reader runs in the user's settings: kept in
        # memory here, it is never left said for the user.
        os.environ["GSETTINGS_BACKEND"] = "memory"
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._start(["openbox", "--sm-disable"])
        # A window mapped before the window manager runs is not given the focus.
        poll(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout,
            WAIT, "the window manager", pumping=False)

    def _start(self, argv, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, **kw)
        self.processes.append(process)
        return process

    def start(self, argv, **kw):
        return self._start(argv, **kw)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class OrcaDidNotStart(Exception):
    """Orca never came up on the accessibility bus; the message holds what it said."""


def poll(condition, timeout, what, pumping=True):
    """The first true value of condition() within timeout seconds, looking every 10 ms."""
    until = time.monotonic() + timeout
    while True:
        if pumping:
            pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > until:
            raise TimeoutError("waited in vain for " + what)
        time.sleep(0.01)


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


class Game:
    """The game's accessible tree and the notices it shows."""

    def __init__(self, atspi):
        self.atspi = atspi
        self.notices = []
        self.app = None
        self.after_key = 0.0  # how long the player listens after each key
        self._listener = atspi.EventListener.new(self._showing)
        self._listener.register("object:state-changed:showing")

    def _showing(self, event):
        try:
            if event.detail1 == 1 and event.source.get_role() == self.atspi.Role.NOTIFICATION:
                # The words are the notice's label's, which a braille display shows too.
                label = event.source.get_child_at_index(0)
                self.notices.append(label.get_name() if label is not None else "")
        except Exception:  # the object may be gone already
            pass

    def find_app(self, name="Bailsnap"):
        desktop = self.atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                if name == "Bailsnap":
                    self.app = app
                return app
        return None

    def window(self, name):
        """The showing top-level window or dialog of that name."""
        app = self.app or self.find_app()
        if app is None:
            return None
        for i in range(app.get_child_count()):
            w = app.get_child_at_index(i)
            if w is not None and w.get_name() == name and \
                    w.get_state_set().contains(self.atspi.StateType.SHOWING):
                return w
        return None

    def wait_window(self, name, timeout=WAIT):
        return poll(lambda: self.window(name), timeout, "the window " + repr(name))

    def key(self, keysym, times=1):
        for _ in range(times):
            self.atspi.generate_keyboard_event(keysym, None, self.atspi.KeySynthType.SYM)
            pump()
            self.listen(self.after_key)

    def listen(self, seconds):
        """Lets a screen reader speak for a while, as a player listens before the next key."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            pump()
            time.sleep(0.01)

    def wait_focus(self, name):
        def focused():
            obj = self.focused()
            return obj is not None and obj.get_name() == name
        return poll(focused, WAIT, "the focus on " + repr(name))

    def focused(self):
        for window_ in self.windows():
            found = find(window_, lambda o: o.get_state_set().contains(
                self.atspi.StateType.FOCUSED))
            if found:
                return found[0]
        return None

    def windows(self):
        app = self.app or self.find_app()
        return [app.get_child_at_index(i) for i in range(app.get_child_count())] if app else []


def find(root, test):
    found = []
    stack = [root]
    while stack:
        obj = stack.pop()
        if obj is None:
            continue
        if test(obj):
            found.append(obj)
        stack.extend(obj.get_child_at_index(i) for i in range(obj.get_child_count()))
    return found


def press_button(atspi, window, name):
    button = poll(lambda: find(window, lambda o: o.get_role() == atspi.Role.PUSH_BUTTON and
                               o.get_name() == name), WAIT, "the button " + repr(name))[0]
    atspi.Action.do_action(button, 0)


def tree_faults(atspi, window):
    """What a screen reader would trip over in a window: an unnamed control it can focus, or a
    shape or line that says nothing."""
    faults = []
    role = window.get_role()
    if role not in (atspi.Role.FRAME, atspi.Role.DIALOG, atspi.Role.ALERT) or not window.get_name():
        faults.append("the window is a %s named %r" % (role.value_nick, window.get_name()))
    for obj in find(window, lambda o: True):
        states = obj.get_state_set()
        if not states.contains(atspi.StateType.SHOWING):
            continue
        unnamed = not obj.get_name()
        if unnamed and states.contains(atspi.StateType.FOCUSABLE):
            faults.append("an unnamed focusable %s" % obj.get_role().value_nick)
        elif unnamed and obj.get_child_count() == 0 and \
                obj.get_role() not in (atspi.Role.NOTIFICATION,):
            faults.append("an unnamed %s with nothing in it" % obj.get_role().value_nick)
    return faults


# What a screen reader started at a line-up or a scoreboard must find in it, whichever innings
# it is: the windows of every innings after the first were once missing from the tree.
LINE_UP_CONTROLS = ["Batsman %d" % n for n in range(1, 12)] + ["Continue", "Exit", "England"]
BOARD_CONTROLS = ["Play"]


def atspi():
    """The AT-SPI client library, started."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    Atspi.init()
    return Atspi


def say_screen_reader_runs():
    """What Orca says on the accessibility bus as it starts, for the runs without Orca: the game
    speaks only while a screen reader runs."""
    poll(lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
         "string:ScreenReaderEnabled", "variant:boolean:true"],
        capture_output=True).returncode == 0,
        WAIT, "the accessibility bus", pumping=False)


def start_game(desktop, folder, game_path, **env):
    """The game on the desktop with its accessibility on, as under a screen reader, and the file
    that keeps what it prints."""
    output = open(os.path.join(folder, "game.out"), "w")
    game = desktop.start([game_path], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                               **env), stdout=output, stderr=output)
    return game, output


def ending_faults(bailsnap, output):
    """Once the game has ended (within a bound): its status if not 0, with what it printed, and
    every line it printed that it should not have."""
    until = time.monotonic() + WAIT
    while bailsnap.poll() is None and time.monotonic() < until:
        pump()
        time.sleep(0.01)
    output.close()
    with open(output.name, errors="replace") as said:
        printed = said.read()
    faults = []
    if bailsnap.returncode != 0:
        faults.append("the game ended with %s:\n%s" % (bailsnap.returncode, printed[-6000:]))
    return faults + ["the game printed: " + line for line in unexpected_lines(printed)]


def listing():
    """The game's windows as they are listed now to a client that has never seen them: for each
    its name, role, whether it is showing, its named controls and its notices."""
    Atspi = atspi()
    app = Game.__new__(Game)
    app.atspi, app.app = Atspi, None
    windows = []
    for window in app.windows():
        if window is None:
            continue
        controls = find(window, lambda o: o.get_role() in (
            Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.ENTRY))
        notices = find(window, lambda o: o.get_role() == Atspi.Role.NOTIFICATION)
        windows.append({"name": window.get_name(), "role": window.get_role_name(),
                        "showing": window.get_state_set().contains(Atspi.StateType.SHOWING),
                        "controls": [o.get_name() for o in controls], "notices": len(notices)})
    return windows


def listing_faults(title, controls, number):
    """What a screen reader started now would miss of the window `title` of innings `number`."""
    listed = json.loads(subprocess.run([sys.executable, os.path.abspath(__file__), "-", "--list"],
                                       capture_output=True, text=True, timeout=WAIT,
                                       check=True).stdout)
    where = "innings %d: %s" % (number, title)
    found = [w for w in listed if w["name"] == title and w["showing"]]
    if not found:
        return ["%s is not in the tree, which lists %s" %
                (where, [(w["name"], w["role"]) for w in listed])]
    faults = ["%s has no control %r" % (where, c) for c in controls
              if c not in found[0]["controls"]]
    if title == "Bailsnap" and found[0]["notices"] == 0:
        faults.append(where + " has no notices")
    return faults


EXPECTED_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support",
                               "expected_game_output.txt")


def unexpected_lines(printed):
    """The lines of the game's output that are neither empty nor expected: a warning or critical
    message of the game or of Qt, an internal error, a sanitizer's report."""
    with open(EXPECTED_OUTPUT) as listed:
        expected = [p for p in listed.read().splitlines() if p and not p.startswith("#")]
    return [line for line in printed.splitlines()
            if line and not any(fnmatch.fnmatchcase(line, e) for e in expected)]


WICKET = re.compile(r"Out! (\S+) [a-z ]+ for \d+, (\d+ for \d|all out for (\d+))\.")


def play(game_path, innings=1):
    """Plays innings by keys, reading the tree and the notices: each a side picked, Play, the
    situation key in the first, Super Fast to the end, and Yes to playing again until the
    last."""
    folder = tempfile.mkdtemp(prefix="bailsnap-ear-")
    desktop = Desktop(folder)
    faults = []
    try:
        Atspi = atspi()
        game = Game(Atspi)
        say_screen_reader_runs()
        bailsnap, output = start_game(desktop, folder, game_path)

        intro = game.wait_window("Introduction")
        faults += ["Introduction: " + f for f in tree_faults(Atspi, intro)]
        game.wait_focus("Play")
        game.key(KEY_SPACE)

        for number in range(1, innings + 1):
            start = len(game.notices)
            line_up = game.wait_window("Select players")
            faults += listing_faults("Select players", LINE_UP_CONTROLS, number)
            if number == 1:
                faults += ["Select players: " + f for f in tree_faults(Atspi, line_up)]
                boxes = sorted(o.get_name() for o in find(line_up, lambda o: o.get_role() in (
                    Atspi.Role.TEXT, Atspi.Role.ENTRY)))
                if boxes != sorted("Batsman %d" % n for n in range(1, 12)):
                    faults.append("the name boxes are called %s" % boxes)
            game.wait_focus("Batsman 1")
            game.key(KEY_TAB, 13)  # past the eleven boxes, Continue and Exit
            game.wait_focus("England")
            game.key(KEY_SPACE)
            poll(lambda: any(n.startswith("England chosen") for n in game.notices[start:]),
                 WAIT, "the side to be announced")
            game.key(KEY_TAB, 9)  # past the nine sides and round to the first box
            game.wait_focus("Batsman 1")
            game.key(KEY_TAB, 11)
            game.wait_focus("Continue")
            game.key(KEY_SPACE)

            board = game.wait_window("Bailsnap")
            faults += listing_faults("Bailsnap", BOARD_CONTROLS, number)
            if number == 1:
                faults += ["Bailsnap: " + f for f in tree_faults(Atspi, board)]
            game.wait_focus("Play")
            game.key(KEY_SPACE)
            poll(lambda: any("Declare" in n for n in game.notices[start:]),
                 WAIT, "the button's new meaning")
            if number == 1:
                game.key(KEY_F9)
                poll(lambda: any(re.search(r"after \d+ overs?\b.*On strike", n)
                                 for n in game.notices), WAIT, "the situation")
            game.key(KEY_F1)
            closed = game.wait_window("Innings Closed", INNINGS_WAIT)
            box = " ".join(o.get_name() for o in find(closed, lambda o: o.get_role() ==
                                                      Atspi.Role.LABEL))
            if number == 1:
                faults += ["Innings Closed: " + f for f in tree_faults(Atspi, closed)]
            game.listen(game.after_key * 5)
            # The boxes are answered through their buttons' actions rather than keys: the game
            # may end straight after, and Qt's bridge would leak a key event still waiting for
            # the accessibility registry's answer.
            press_button(Atspi, closed, "OK")
            again = game.wait_window("Play Again?")
            game.listen(game.after_key * 3)
            press_button(Atspi, again, "Yes" if number < innings else "No")
            faults += ["innings %d: %s" % (number, f)
                       for f in notice_faults(game.notices[start:], box)]
        faults += ending_faults(bailsnap, output)
    finally:
        desktop.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return game, faults


def orca_settings(folder, rate):
    """The player's Orca settings in the desktop's own data folder, where the game reads them
    too: the voice at `rate` on the speech server's scale (0: Orca's first-start defaults, which
    leave the rate to the server)."""
    data = os.path.join(folder, "data")
    os.environ["XDG_DATA_HOME"] = data
    if rate == 0:
        return
    os.makedirs(os.path.join(data, "orca"))
    # Orca's own scale runs from 0 to 99 about 50, at two steps of the server's to one.
    voices = {"default": {"established": True, "rate": (rate + 98) / 2.0},
              "uppercase": {"average-pitch": 7.0}, "hyperlink": {"established": False},
              "system": {"established": False}}
    with open(os.path.join(data, "orca", "user-settings.conf"), "w") as f:
        json.dump({"general": {"voices": voices, "startingProfile": ["Default", "default"],
                               "activeProfile": ["Default", "default"],
                               "profile": ["Default", "default"]},
                   "profiles": {"default": {"profile": ["Default", "default"],
                                            "pronunciations": {}, "keybindings": {}}},
                   "pronunciations": {}, "keybindings": {}}, f)


def start_orca(desktop, game, folder):
    """Starts Orca on the private desktop and waits for it to be up; Orca takes the keyboard
    once it is, so a game started before would race it. Orca ends at once when another Orca
    runs for this user, saying so: what it said is kept for the error."""
    orca_log = os.path.join(folder, "orca.log")
    orca_output = os.path.join(folder, "orca.out")
    with open(orca_output, "w") as said:
        orca = desktop.start(["orca", "--debug-file", orca_log], stdout=said, stderr=said)
    try:
        poll(lambda: game.find_app("orca") or orca.poll() is not None, WAIT, "Orca to start")
    except TimeoutError:
        pass
    if not game.find_app("orca"):
        with open(orca_output, errors="replace") as said:
            output = said.read().strip()
        state = "still starting after %d s" % WAIT if orca.poll() is None else \
            "ended with status %d" % orca.returncode
        raise OrcaDidNotStart("Orca %s: %s" % (state, output or "it said nothing"))
    return orca, orca_log


def to_scoreboard(game):
    """From the introduction to the scoreboard by keys, England's side picked."""
    game.wait_window("Introduction")
    game.wait_focus("Play")
    game.key(KEY_SPACE)
    game.wait_window("Select players")
    game.wait_focus("Batsman 1")
    game.key(KEY_TAB, 13)
    game.wait_focus("England")
    game.key(KEY_SPACE)
    game.key(KEY_TAB, 9)
    game.wait_focus("Batsman 1")
    game.key(KEY_TAB, 11)
    game.wait_focus("Continue")
    game.key(KEY_SPACE)
    game.wait_window("Bailsnap")
    game.wait_focus("Play")


def play_heard(game_path, rate=0):
    """Plays one innings by keys under Orca, the game speaking through a speech server of its
    own with the paced stand-in voice: two overs at the starting pace, the situation key, two at
    Normal, three at Fast, Super Fast to the all-out box. Returns what happened, with times."""
    lock = orca_lock()
    folder = tempfile.mkdtemp(prefix="bailsnap-hear-")
    desktop = Desktop(folder)
    run = {"keys": [], "faults": []}
    try:
        Atspi = atspi()
        game = Game(Atspi)
        heard_log = start_speech_server(desktop, folder)
        orca_settings(folder, rate)
        # As a desktop's screen-reader switch does before it starts Orca, which only reads it.
        say_screen_reader_runs()
        orca, orca_log = start_orca(desktop, game, folder)
        notices_log = os.path.join(folder, "notices.log")
        bailsnap, output = start_game(desktop, folder, game_path, BAILSNAP_NOTICE_LOG=notices_log)
        game.after_key = 0.3
        to_scoreboard(game)

        def told(pattern):
            if not os.path.exists(notices_log):
                return False
            with open(notices_log, errors="replace") as f:
                return re.search(pattern, f.read())

        def press(keysym, name, speed=None):
            run["keys"].append((time.time(), name, speed))
            game.key(keysym)

        press(KEY_SPACE, "Space", "starting pace")
        poll(lambda: told(r"End of over 2\.|\b2 overs,"), INNINGS_WAIT, "two overs")
        press(KEY_F9, "F9")
        # The player hears the situation out before the next key.
        try:
            poll(lambda: heard_said(heard_log, r"after 2 overs"), 10.0, "the situation")
        except TimeoutError:
            pass  # told as a fault from the logs
        game.listen(0.5)
        press(KEY_F4, "F4", "Normal")
        poll(lambda: told(r"End of over 5\.|\b5 overs,|all out"), INNINGS_WAIT, "five overs")
        press(KEY_F3, "F3", "Fast")
        poll(lambda: told(r"End of over 8\.|\b8 overs,|all out"), INNINGS_WAIT, "eight overs")
        press(KEY_F1, "F1", "Super Fast")
        closed = game.wait_window("Innings Closed", INNINGS_WAIT)
        run["box"] = time.time()
        run["box_text"] = " ".join(o.get_name() for o in find(
            closed, lambda o: o.get_role() == Atspi.Role.LABEL))
        # The player listens to the end of the innings' news before answering the box.
        try:
            poll(lambda: heard_said(heard_log, r"all out for \d+\. The innings is over"), 40.0,
                 "the all-out words")
        except TimeoutError:
            pass  # told as a fault from the logs
        game.listen(2.0)
        # In a box the situation key reads the box's question and the score.
        press(KEY_F9, "F9 in the box")
        try:
            poll(lambda: heard_said(heard_log, r"[Aa]ll out for \d+ after \d+ overs?"), 10.0,
                 "the situation in the box")
        except TimeoutError:
            run["faults"].append("F9 in the all-out box was not answered")
        game.listen(2.0)
        press_button(Atspi, closed, "OK")
        again = game.wait_window("Play Again?")
        game.listen(1.0)
        press_button(Atspi, again, "No")
        run["faults"] += ending_faults(bailsnap, output)
        orca.terminate()
        orca.wait(WAIT)
        run["notices"] = read_timed(notices_log, kinds=True)
        run["heard"] = read_timed(heard_log)
        with open(orca_log, errors="replace") as f:
            log = f.read()
        run["presses"] = set(re.findall(r"PROCESS ATSPI_KEY_PRESSED_EVENT: '(\w+)'", log))
        # What Orca put on the braille display, and what it said itself.
        run["brailled"] = re.findall(r"BRAILLE LINE:  '(.*)'$", log, re.MULTILINE)
        run["orca_said"] = re.findall(r"SPEECH OUTPUT: '(.*)'", log)
        # Orca's log is stamped with the time of day.
        def stamp(t):
            return time.strftime("%H:%M:%S", time.localtime(t)) + ("%.6f" % (t % 1))[1:]
        # At Super Fast, from the first news after its key to the box. (Elsewhere the test's own
        # keys come faster than a player's, and a loaded machine slows Orca: its queue may grow
        # past its bound as the line-up is walked.)
        super_fast = next(t for t, _, speed in run["keys"] if speed == "Super Fast")
        first_ball = next((t for t, kind, _ in run["notices"] if kind in ("routine", "important")
                           and t > super_fast), super_fast)
        innings = (stamp(first_ball), stamp(run["box"]))
        run["floods"] = sum(1 for line in log.splitlines() if "due to flood" in line and
                            innings[0] <= line[:15] <= innings[1])
        with open(os.path.join(folder, "run.json"), "w") as f:
            json.dump(dict(run, presses=sorted(run["presses"])), f)
    finally:
        desktop.close()
        lock.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return run


REVIEW_GAP = 3.0  # a press of W every 3 s: a player hears each wicket out
REVIEW_BOUND = 0.5  # each answer begins to be heard within this of its key


def play_review(game_path):
    """Plays one innings by keys under Orca on the rig of play_heard, going back over it by the
    review keys: V pressed at the starting pace until it tells "wickets only", the next over
    listened to, then Super Fast to the all-out box; in the box, once its words have begun, ten
    presses of W, one every REVIEW_GAP, then Home and End. Returns what happened, with times."""
    lock = orca_lock()
    folder = tempfile.mkdtemp(prefix="bailsnap-review-")
    desktop = Desktop(folder)
    run = {"keys": [], "faults": []}
    try:
        Atspi = atspi()
        game = Game(Atspi)
        heard_log = start_speech_server(desktop, folder)
        orca_settings(folder, 0)
        say_screen_reader_runs()
        orca, _ = start_orca(desktop, game, folder)
        notices_log = os.path.join(folder, "notices.log")
        bailsnap, output = start_game(desktop, folder, game_path, BAILSNAP_NOTICE_LOG=notices_log)
        game.after_key = 0.3
        to_scoreboard(game)

        def press(keysym, name):
            run["keys"].append((time.time(), name))
            game.key(keysym)
            return run["keys"][-1][0]

        def heard_since(t, pattern):
            return next((h for h in read_timed(heard_log) if h[0] >= t and
                         re.search(pattern, h[1])), None)

        def balls_since(t):
            return [n for n in read_timed(notices_log, kinds=True) if n[1] == "ball" and
                    n[0] > t]

        def waited(condition, timeout, what):
            try:
                return poll(condition, timeout, what)
            except TimeoutError:
                run["faults"].append("waited in vain for " + what)
                return None

        press(KEY_SPACE, "Space")
        waited(lambda: balls_since(0), WAIT, "the first ball")
        # V steps through how much is told, telling each step; the player hears each out.
        for _ in range(4):
            pressed = press(KEY_V, "V")
            told = waited(lambda: heard_since(pressed, r"^Commentary: "), 10.0, "V's answer")
            if told is None:
                break
            if "wickets only" in told[1]:
                run["wickets_only"] = told[0]
                # The next over, and the time its news would take to be heard.
                over = waited(lambda: len(balls_since(told[0])) >= 6 and
                              balls_since(told[0])[5], 60.0, "the over after wickets only")
                if over:
                    game.listen(max(0.0, over[0] + BOUND - time.time()))
                    run["over_after"] = (told[0], over[0] + BOUND)
                break
        press(KEY_F1, "F1")
        closed = game.wait_window("Innings Closed", INNINGS_WAIT)
        run["box"] = time.time()
        # The news of the close is heard out, then the box's own words begin: a key pressed
        # during the news waits for it, as a wicket's news is not cut once it has waited.
        waited(lambda: heard_since(run["box"] - 5.0, r"^Innings closed at \d+ all out"), 60.0,
               "the box's words")
        game.listen(1.0)
        for _ in range(10):
            pressed = press(KEY_W, "W")
            game.listen(max(0.0, pressed + REVIEW_GAP - time.time()))
        for keysym, name in ((KEY_HOME, "Home"), (KEY_END, "End")):
            pressed = press(keysym, name)
            game.listen(max(0.0, pressed + REVIEW_GAP - time.time()))
        press_button(Atspi, closed, "OK")
        again = game.wait_window("Play Again?")
        game.listen(1.0)
        press_button(Atspi, again, "No")
        run["faults"] += ending_faults(bailsnap, output)
        orca.terminate()
        orca.wait(WAIT)
        run["notices"] = read_timed(notices_log, kinds=True)
        run["heard"] = read_timed(heard_log)
        with open(os.path.join(folder, "run.json"), "w") as f:
            json.dump(run, f)
    finally:
        desktop.close()
        lock.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return run


def review_faults(run):
    """What the review keys' answers should have been, from the balls the game logged, against
    what was heard and when; prints how soon each answer began after its key."""
    faults = list(run["faults"])
    notices = run.get("notices", [])
    heard = [(t, plain(text)) for t, text in run.get("heard", []) if text != "END"]
    balls = [text for _, kind, text in notices if kind == "ball"]
    out = [m.group(1) for text in balls for m in re.finditer(r"Out! (\S+)", text)]
    if len(out) != 10:
        return faults + ["the game logged %d wickets in %d balls" % (len(out), len(balls))]

    def answer_after(t):
        return next((text for at, kind, text in notices if kind == "answer" and at >= t - 0.05),
                    None)

    def began(t, answer):
        """When the answer given after the key at t began to be heard: the voice says it
        sentence by sentence, the first first."""
        words = plain(answer)
        return next((at for at, said in heard if at >= t and len(said) >= 8 and
                     words.startswith(said)), None)

    def check(t, name, answer, expected):
        if answer is None or not answer.startswith(expected):
            faults.append("%s was answered %r, not %r..." % (name, answer, expected))
            return
        at = began(t, answer)
        if at is None:
            faults.append("%s's answer %r was never heard" % (name, answer))
            return
        print("%-5s heard %+.2f s after its key: %s" % (name, at - t, answer))
        if name.startswith("W") and at - t > REVIEW_BOUND:
            faults.append("%s's answer began %.2f s after its key" % (name, at - t))
        return at - t

    delays = []
    presses = [(t, name) for t, name in run["keys"] if name in ("W", "Home", "End")]
    w = 0
    for t, name in presses:
        answer = answer_after(t)
        if name == "W":
            wicket = 10 - w
            w += 1
            delay = check(t, "W %d" % w, answer, "Wicket %d: %s " % (wicket, out[wicket - 1]))
            if delay is not None:
                delays.append(delay)
        elif name == "Home":
            check(t, name, answer, "Over 1, ball 1: " + balls[0])
        else:
            n = len(balls)
            check(t, name, answer, "Over %d, ball %d: %s" % ((n - 1) // 6 + 1, (n - 1) % 6 + 1,
                                                            balls[-1]))
    if w != 10:
        faults.append("W was pressed %d times" % w)
    if delays:
        print("W: %d of 10 heard, median %.2f s, worst %.2f s after the key"
              % (len(delays), median(delays), max(delays)))

    # With wickets only, the over after it brings no routine news, given or heard.
    if "over_after" not in run:
        faults.append("V never told wickets only")
    else:
        start, end = run["over_after"]
        told = [text for at, kind, text in notices if kind == "routine" and start < at <= end]
        if told:
            faults.append("routine news given with wickets only: %s" % told[:3])
        kept = {s for _, kind, text in notices if kind in ("important", "answer")
                for s in sentences(plain(text))}
        routine = {s for text in balls if "Out! " not in text
                   for s in sentences(plain(text))} - kept
        said = [text for at, text in heard if start < at <= end and text in routine]
        if said:
            faults.append("routine news heard with wickets only: %s" % said[:3])
    return faults


def heard_said(path, pattern):
    if not os.path.exists(path):
        return False
    with open(path, errors="replace") as f:
        return re.search(pattern, f.read())


def read_timed(path, kinds=False):
    """The lines of a log of "TIME [KIND] TEXT"."""
    lines = []
    if not os.path.exists(path):
        return lines
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2 if kinds else 1)
            if len(parts) == (3 if kinds else 2):
                lines.append((float(parts[0]),) + tuple(parts[1:]))
    return lines


def plain(text):
    return " ".join(text.split())


def brief(sentence):
    """A wicket's words without the score."""
    return re.sub(r", (?:\d+ for \d+|\d+ without loss|all out for \d+)\.$", "", sentence)


def sentences(text):
    return [s for s in re.split(r"(?<=\.) (?=[A-Z0-9])", text) if s]


def report(run):
    """Each notice beside when it began to be heard, by the speed it came at."""
    # The speech server's voice says a text sentence by sentence: a notice has begun to be
    # heard when its first sentence has.
    heard = []
    whole = []  # each sentence said to its end
    for t, text in run["heard"]:
        if text == "END":
            if heard:
                whole.append(heard[-1][1])
        else:
            heard.append((t, plain(text)))
    speeds = [(t, speed) for t, _, speed in run["keys"] if speed]
    f9 = [t for t, name, _ in run["keys"] if name == "F9"]
    rows = []
    for t, kind, text in run["notices"]:
        if kind == "ball":  # every ball bowled, told or not
            continue
        speed = [s for at, s in speeds if at <= t + 0.001]
        rows.append({"at": t, "kind": kind, "text": plain(text), "began": None,
                     "speed": speed[-1] if speed else "starting pace"})
    # Each sentence heard belongs to the latest notice given before it that begins so: what is
    # not said at once is replaced by newer news, and important news heard in brief begins with
    # its words before the score.
    for h, said in heard:
        for row in reversed(rows):
            if row["at"] > h + 0.05 or row["began"] is not None:
                continue
            first = sentences(row["text"])[0]
            if said == first or (row["kind"] == "important" and said.rstrip(".") == brief(first)):
                row["began"] = h
                break
    # Who, how and for how many, with the score or in brief when told with later news.
    wicket = re.compile(r"Out! \S+ [a-z ]+ for \d+")
    said_wickets = [m.group(0) for said in whole for m in wicket.finditer(said)]
    summary = {}
    for row in rows:
        s = summary.setdefault(row["speed"], {"lags": [], "wickets": 0, "wickets_heard": 0,
                                              "routine": 0, "dropped": 0, "twice": 0})
        if row["began"] is not None and row["kind"] != "answer":
            s["lags"].append(row["began"] - row["at"])
        if row["kind"] == "routine":
            s["routine"] += 1
            s["dropped"] += row["began"] is None
        for m in wicket.finditer(row["text"]):
            s["wickets"] += 1
            times = said_wickets.count(m.group(0))
            s["wickets_heard"] += times >= 1
            s["twice"] += times > 1
    situation = next((r for r in rows if r["kind"] == "answer" and "On strike" in r["text"]),
                     None)
    all_out = next((r for r in rows if "all out for" in r["text"]), None)
    return rows, summary, {
        "situation_lag": (situation["began"] - f9[0]) if situation and situation["began"]
        and f9 else None,
        "all_out_after_box": (all_out["began"] - run["box"]) if all_out and all_out["began"]
        else None,
    }


def median(values):
    values = sorted(values)
    if not values:
        return None
    mid = len(values) // 2
    return values[mid] if len(values) % 2 else (values[mid - 1] + values[mid]) / 2


SPEED_ORDER = ["starting pace", "Normal", "Fast", "Super Fast"]
BOUND = 2.5  # a ball's news is heard within about 2 s of it, or not at all
# Wickets that fall close together at Super Fast are each told (who, how, his runs), those that
# wait together in brief: a cluster at the end of the innings keeps the all-out words a few
# seconds behind the box (2 to 3 s at Orca's default rate), and a loaded machine a little more.
ALL_OUT_BOUND = 8.0


def hear_faults(run):
    rows, summary, extra = report(run)
    faults = list(run["faults"])
    for speed in ("starting pace", "Normal", "Super Fast"):
        s = summary.get(speed)
        if s is None:
            faults.append("nothing was told at %s" % speed)
            continue
        late = [lag for lag in s["lags"] if lag > BOUND]
        if late and speed != "Super Fast":
            faults.append("%s: %d notices heard more than %.1f s after their ball, the worst "
                          "%.1f s" % (speed, len(late), BOUND, max(late)))
    wickets = sum(s["wickets"] for s in summary.values())
    heard = sum(s["wickets_heard"] for s in summary.values())
    twice = sum(s["twice"] for s in summary.values())
    if wickets != 10 or heard != 10 or twice:
        faults.append("%d wickets told, %d heard, %d heard twice" % (wickets, heard, twice))
    if extra["all_out_after_box"] is None or extra["all_out_after_box"] > ALL_OUT_BOUND:
        faults.append("the all-out words were heard %s s after the box opened"
                      % extra["all_out_after_box"])
    if extra["situation_lag"] is None or extra["situation_lag"] > 1.0:
        faults.append("the situation was heard %s s after F9" % extra["situation_lag"])
    for key in ("F1", "F9"):
        if key not in run["presses"]:
            faults.append("Orca never had the press of %s (it had %s)"
                          % (key, sorted(run["presses"])))
    if run["floods"]:
        faults.append("Orca reported a flood %d times" % run["floods"])
    return faults + braille_faults(run)


def braille_faults(run):
    """Beside the game's own voice, each utterance reaches a braille display, and Orca, which
    shows it, never says it as well."""
    faults = []
    wicket = re.compile(r"Out! (\S+) [a-z ]+ for \d+")
    brailled = {m.group(1) for line in run["brailled"] for m in wicket.finditer(line)}
    all_out = any("all out for" in line for line in run["brailled"])
    if len(brailled) != 10 or not all_out:
        faults.append("braille showed %d men out (%s), %s the all-out words" % (
            len(brailled), sorted(brailled), "with" if all_out else "without"))
    said_twice = [line for line in run["orca_said"] if wicket.search(line)]
    if said_twice:
        faults.append("Orca said the game's news too: %s" % said_twice[:3])
    return faults


def print_report(run, rate):
    rows, summary, extra = report(run)
    start = rows[0]["at"] if rows else 0.0
    for row in rows:
        began = "dropped" if row["began"] is None else "heard %+6.2f s" % (
            row["began"] - row["at"])
        print("%8.2f  %-13s %-9s %-14s %s" % (row["at"] - start, row["speed"], row["kind"],
                                              began, row["text"]))
    print()
    print("rate %d | speed | median lag | worst lag | wickets heard | routine dropped | "
          "heard twice" % rate)
    for speed in SPEED_ORDER:
        s = summary.get(speed)
        if s is None:
            continue
        m = median(s["lags"])
        print("| %s | %s | %s | %d of %d | %d of %d | %d |" % (
            speed, "-" if m is None else "%.2f s" % m,
            "-" if not s["lags"] else "%.2f s" % max(s["lags"]),
            s["wickets_heard"], s["wickets"], s["dropped"], s["routine"], s["twice"]))
    print("situation heard %s s after F9; all-out words %s s after the box opened; Orca had "
          "the presses of %s; flood reports: %d" % (
              extra["situation_lag"] and round(extra["situation_lag"], 2),
              extra["all_out_after_box"] and round(extra["all_out_after_box"], 2),
              ", ".join(sorted(run["presses"])), run["floods"]))


def notice_faults(notices, box):
    """Every man out told, the speed key and the button's meaning, and the all-out total as the
    box gives it."""
    faults = []
    if not any("Speed: Super Fast, a ball every 0.05 seconds" in n for n in notices):
        faults.append("the speed key was not announced")
    if not any("The button now reads Declare." in n for n in notices):
        faults.append("the button's new meaning was not announced")
    wickets = [m for n in notices for m in WICKET.finditer(n)]
    # Paced as the game's own voice is, wickets close together are told in one notice, the
    # earlier in brief (who, how and his runs, without the score).
    out = {m.group(1) for n in notices for m in re.finditer(r"Out! (\S+) [a-z ]+ for \d+", n)}
    if len(out) != 10:
        faults.append("%d men out were told, not 10: %s" % (len(out), sorted(out)))
    total = re.search(r"Innings closed at (\d+) all out", box)
    all_out = {m.group(3) for m in wickets if m.group(3)}
    if not total:
        faults.append("the all-out box reads %r" % box)
    elif all_out != {total.group(1)}:
        faults.append("the last wicket was told as all out for %s, the box says %s"
                      % (sorted(all_out), total.group(1)))
    return faults



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--hear", action="store_true")
    mode.add_argument("--listen", action="store_true")
    mode.add_argument("--review", action="store_true")
    mode.add_argument("--list", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--rate", type=int, default=0,
                        help="the player's Orca rate, on the speech server's scale of -100 to "
                             "100 (0: Orca's default, the server's own)")
    args = parser.parse_args()
    if args.list:
        print(json.dumps(listing()))
        return 0
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if args.review:
        if "BAILSNAP_EAR_RUN" in os.environ:  # the record of a run kept before, read again
            with open(os.environ["BAILSNAP_EAR_RUN"]) as f:
                run = json.load(f)
        else:
            try:
                run = play_review(os.path.abspath(args.game))
            except OrcaDidNotStart as error:
                print("play_by_ear: %s" % error, file=sys.stderr)
                return 1
        faults = review_faults(run)
    elif args.hear or args.listen:
        if "BAILSNAP_EAR_RUN" in os.environ:  # the record of a run kept before, read again
            with open(os.environ["BAILSNAP_EAR_RUN"]) as f:
                run = json.load(f)
            run["presses"] = set(run["presses"])
        else:
            try:
                run = play_heard(os.path.abspath(args.game), args.rate)
            except OrcaDidNotStart as error:
                print("play_by_ear: %s" % error, file=sys.stderr)
                return 1
        if args.listen:
            print_report(run, args.rate)
            faults = run["faults"] + braille_faults(run)
        else:
            faults = hear_faults(run)
    else:
        game, faults = play(os.path.abspath(args.game), CHECKED_INNINGS)
        print("%d notices, the last: %r" % (len(game.notices), game.notices[-3:]))
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
