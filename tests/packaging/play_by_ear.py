#!/usr/bin/python3
"""The real bailsnap played by keys, as a blind player meets it on a desktop of its own: an
X server, a window manager, a session bus and the accessibility bus, and the game's tree and
notices read through AT-SPI, the way a screen reader reads them.

  play_by_ear.py GAME --check      checks the tree and the notices of an innings at Super Fast
  play_by_ear.py GAME --listen WAV plays under Orca, prints what it said (from its debug log,
                                   with no speech server) and speaks that into WAV

Every wait polls with a bound; only --listen also lets the player listen a while after each key,
so that Orca has time to speak. The two boxes at the end are answered through their buttons'
actions.
"""

import argparse
import fnmatch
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

KEY_SPACE, KEY_TAB = 0x20, 0xFF09
KEY_F1, KEY_F9 = 0xFFBE, 0xFFC6


class Desktop:
    """Xvfb, openbox, a session bus and the accessibility bus, ended in reverse order."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            os.environ["DISPLAY"] = ":" + pipe.readline().strip()
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        os.environ["XDG_RUNTIME_DIR"] = folder
        os.environ["HOME"] = folder
        os.environ.pop("QT_QPA_PLATFORM", None)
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
                self.notices.append(event.source.get_name())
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


def press(atspi, window, name):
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


def play(game_path, listen=False):
    """Plays one innings by keys: a side picked, Play, two overs at the starting pace when
    listening, the situation key, Super Fast to the end, and No to playing again."""
    folder = tempfile.mkdtemp(prefix="bailsnap-ear-")
    desktop = Desktop(folder)
    faults = []
    heard = []
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        Atspi.init()
        game = Game(Atspi)
        orca_log = os.path.join(folder, "orca.log")
        orca = None
        if listen:
            orca_output = os.path.join(folder, "orca.out")
            with open(orca_output, "w") as said:
                orca = desktop.start(["orca", "-u", os.path.join(folder, "orca"),
                                      "--debug-file", orca_log], stdout=said, stderr=said)
            # Orca takes the keyboard once it is up; a game started before would race it.
            # It ends at once when another Orca runs for this user, saying so.
            try:
                poll(lambda: game.find_app("orca") or orca.poll() is not None, WAIT,
                     "Orca to start")
            except TimeoutError:
                pass
            if not game.find_app("orca"):
                with open(orca_output, errors="replace") as said:
                    output = said.read().strip()
                state = "still starting after %d s" % WAIT if orca.poll() is None else \
                    "ended with status %d" % orca.returncode
                raise OrcaDidNotStart("Orca %s: %s" % (state, output or "it said nothing"))
            game.after_key = 1.0
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        output = open(os.path.join(folder, "game.out"), "w")
        bailsnap = desktop.start([game_path], env=env, stdout=output, stderr=output)

        intro = game.wait_window("Introduction")
        faults += ["Introduction: " + f for f in tree_faults(Atspi, intro)]
        game.wait_focus("Play")
        game.key(KEY_SPACE)

        line_up = game.wait_window("Select players")
        faults += ["Select players: " + f for f in tree_faults(Atspi, line_up)]
        boxes = sorted(o.get_name() for o in find(line_up, lambda o: o.get_role() in (
            Atspi.Role.TEXT, Atspi.Role.ENTRY)))
        if boxes != sorted("Batsman %d" % n for n in range(1, 12)):
            faults.append("the name boxes are called %s" % boxes)
        game.wait_focus("Batsman 1")
        game.key(KEY_TAB, 13)  # past the eleven boxes, Continue and Exit
        game.wait_focus("England")
        game.key(KEY_SPACE)
        poll(lambda: any(n.startswith("England chosen") for n in game.notices), WAIT,
             "the side to be announced")
        game.key(KEY_TAB, 9)  # past the nine sides and round to the first box
        game.wait_focus("Batsman 1")
        game.key(KEY_TAB, 11)
        game.wait_focus("Continue")
        game.key(KEY_SPACE)

        board = game.wait_window("Bailsnap")
        faults += ["Bailsnap: " + f for f in tree_faults(Atspi, board)]
        game.wait_focus("Play")
        game.key(KEY_SPACE)
        if listen:
            # Two overs at the starting pace, every ball told, as the board's Overs reads them.
            def overs():
                shown = find(board, lambda o: re.fullmatch(r"Overs \d+", o.get_name() or ""))
                return shown and int(shown[0].get_name().split()[1]) >= 2
            poll(overs, WAIT, "two overs at the starting pace")
        else:
            poll(lambda: game.notices and "Declare" in game.notices[-1] or len(game.notices) > 3,
                 WAIT, "the button's new meaning")
        game.key(KEY_F9)
        poll(lambda: any(re.search(r"after \d+ overs?\b.*On strike", n) for n in game.notices),
             WAIT, "the situation")
        game.key(KEY_F1)
        closed = game.wait_window("Innings Closed", INNINGS_WAIT)
        box = " ".join(o.get_name() for o in find(closed, lambda o: o.get_role() == Atspi.Role.LABEL))
        faults += ["Innings Closed: " + f for f in tree_faults(Atspi, closed)]
        game.listen(game.after_key * 5)
        # The boxes are answered through their buttons' actions rather than keys: the game may
        # end straight after, and Qt's bridge would leak a key event still waiting for the
        # accessibility registry's answer.
        press(Atspi, closed, "OK")
        again = game.wait_window("Play Again?")
        game.listen(game.after_key * 3)
        press(Atspi, again, "No")
        until = time.monotonic() + WAIT
        while bailsnap.poll() is None and time.monotonic() < until:
            pump()
            time.sleep(0.01)
        output.close()
        with open(output.name, errors="replace") as said:
            printed = said.read()
        if bailsnap.returncode != 0:
            faults.append("the game ended with %s:\n%s" % (bailsnap.returncode, printed[-6000:]))
        faults += ["the game printed: " + line for line in unexpected_lines(printed)]

        faults += notice_faults(game.notices, box)
        if orca is not None:
            orca.terminate()  # its debug log is complete once it has gone
            orca.wait(WAIT)
            heard = spoken(orca_log)
    finally:
        desktop.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return game, faults, heard


def notice_faults(notices, box):
    """Two notices close together are told as one, so a wicket may be told twice."""
    faults = []
    if not any("Speed: Super Fast, a ball every 0.05 seconds" in n for n in notices):
        faults.append("the speed key was not announced")
    if not any("The button now reads Declare." in n for n in notices):
        faults.append("the button's new meaning was not announced")
    wickets = [m for n in notices for m in WICKET.finditer(n)]
    out = {m.group(1) for m in wickets}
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


def spoken(log):
    """What Orca said, with the time it said it."""
    said = []
    with open(log, errors="replace") as f:
        for line in f:
            m = re.match(r"(\d\d:\d\d:\d\d\.\d\d)\d* - SPEECH OUTPUT: '(.*?)' ?\{", line)
            if m and m.group(2).strip():
                said.append((m.group(1), m.group(2).strip()))
    return said


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--listen", metavar="WAV")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        game, faults, heard = play(os.path.abspath(args.game), args.listen is not None)
    except OrcaDidNotStart as error:
        print("play_by_ear: %s" % error, file=sys.stderr)
        return 1
    if args.listen:
        print("\n".join("%s  %s" % said for said in heard))
        subprocess.run(["espeak-ng", "-w", args.listen, ". ".join(s for _, s in heard)],
                       check=True)
    else:
        print("%d notices, the last: %r" % (len(game.notices), game.notices[-3:]))
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
