#!/usr/bin/python3
"""A screen reader started after the game, mid-innings, as a blind player who restarts Orca, or
who started the game from a launcher first, meets it (see play_by_ear.py for the desktop): the
game is started with no screen reader running and no accessibility forced on, walked to the
scoreboard and bowling at the starting pace, and must say nothing; Orca is then started, and
must find the game (its key echo, its reading of the scoreboard), and the game's own voice must
speak (the situation key, the balls); Orca is then stopped, and the game must fall silent.
With --silent-registry, no Orca: the accessibility bus's registry is stopped before the game
starts, and the game, which asks it before joining the bus, must keep off the bus and answer
its keys: Qt's own joining would wait on the registry.

  late_screen_reader.py GAME [--silent-registry]
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_by_ear import (INNINGS_WAIT, KEY_F9, KEY_SPACE, KEY_TAB, WAIT, Desktop,  # noqa: E402
                         Game, OrcaDidNotStart, atspi, ending_faults, heard_said, orca_lock,
                         orca_settings, poll, read_timed, say_screen_reader_runs,
                         start_orca, start_speech_server, to_scoreboard)

# Long enough for the game to have heard of a change of the screen reader, and to have finished
# the utterance it was saying: a guard, not a measure.
SETTLE = 5.0
KEY_N = 0x6E


def say_screen_reader(running):
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:ScreenReaderEnabled",
                    "variant:boolean:" + ("true" if running else "false")],
                   capture_output=True, check=True, timeout=WAIT)


def balls(notices_log):
    return [text for _, kind, text in read_timed(notices_log, kinds=True) if kind != "answer"]


def run(game_path):
    lock = orca_lock()
    folder = tempfile.mkdtemp(prefix="bailsnap-late-")
    desktop = Desktop(folder)
    faults = []
    try:
        Atspi = atspi()
        game = Game(Atspi)
        heard_log = start_speech_server(desktop, folder)
        orca_settings(folder, 0)
        notices_log = os.path.join(folder, "notices.log")
        output = open(os.path.join(folder, "game.out"), "w")
        env = dict(os.environ, BAILSNAP_NOTICE_LOG=notices_log)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        bailsnap = desktop.start([game_path], env=env, stdout=output, stderr=output)
        game.after_key = 0.3

        # With no screen reader the game is on the accessibility bus all the same.
        to_scoreboard(game)
        game.key(KEY_SPACE)
        poll(lambda: len(balls(notices_log)) >= 3, INNINGS_WAIT, "three balls")
        game.listen(SETTLE)
        if read_timed(heard_log):
            faults.append("the game spoke with no screen reader running: %s" %
                          [text for _, text in read_timed(heard_log)][:3])

        # Orca switched on mid-innings, as a desktop's switch starts it.
        say_screen_reader_runs()
        orca, orca_log = start_orca(desktop, game, folder)
        game.listen(SETTLE)
        started = time.time()
        game.key(KEY_F9)
        try:
            poll(lambda: heard_said(heard_log, r"after \d+ overs?"), WAIT, "the situation")
        except TimeoutError:
            faults.append("the situation key was not heard once Orca had started")
        # Then the balls, once the answer has been said.
        def ball_heard():
            told = set(text.strip() for text in balls(notices_log))
            return any(text.strip() in told for t, text in read_timed(heard_log) if t > started)
        try:
            poll(ball_heard, WAIT, "a ball to be heard")
        except TimeoutError:
            faults.append("no ball was heard once Orca had started: %s" %
                          [text for t, text in read_timed(heard_log) if t > started])
        # A box's question is said by the game as the box opens, so a key pressed while the
        # situation is still being said, and then one more, never loses it.
        asked = time.time()
        game.key(KEY_F9)
        game.listen(0.5)
        game.key(KEY_SPACE)  # Declare
        game.listen(2.0)
        game.key(KEY_TAB)
        try:
            poll(lambda: any("Are you sure you want to declare?" in text
                             for t, text in read_timed(heard_log) if t > asked),
                 WAIT, "the box's question")
        except TimeoutError:
            faults.append("the box's question was not heard: %s" %
                          [text for t, text in read_timed(heard_log) if t > asked])
        game.key(KEY_N)  # No: the innings goes on
        played = len(balls(notices_log))
        poll(lambda: len(balls(notices_log)) > played, INNINGS_WAIT, "a ball after the box")
        with open(orca_log, errors="replace") as f:
            log = f.read()
        if "PROCESS ATSPI_KEY_PRESSED_EVENT: 'F9'" not in log:
            faults.append("Orca never had the situation key")
        if not re.search(r"SPEECH OUTPUT: '[^']*Bailsnap", log):
            faults.append("Orca never named the game")

        # Orca stopped: the game falls silent.
        orca.terminate()
        orca.wait(WAIT)
        say_screen_reader(False)
        game.listen(SETTLE)
        stopped = time.time()
        played = len(balls(notices_log))
        poll(lambda: len(balls(notices_log)) >= played + 2, INNINGS_WAIT, "two more balls")
        game.listen(SETTLE)
        # Orca's own last words may come late on a loaded machine: only the game's count.
        told = [text for _, _, text in read_timed(notices_log, kinds=True)]
        late = [text for t, text in read_timed(heard_log) if t > stopped and text.strip() and
                text.strip() != "END" and any(text.strip() in n for n in told)]
        if late:
            faults.append("the game spoke after the screen reader stopped: %s" % late[:3])

        bailsnap.terminate()
        faults += ending_faults(bailsnap, output)
    finally:
        desktop.close()
        lock.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return faults


def x_window(name):
    return subprocess.run(["xdotool", "search", "--name", "^%s$" % name],
                          capture_output=True, text=True).stdout.split()


def run_silent_registry(game_path):
    folder = tempfile.mkdtemp(prefix="bailsnap-silent-")
    desktop = Desktop(folder)
    faults = []
    registry = None
    try:
        # The launcher starts the registry for its first client; stopped, it takes calls and
        # never answers them. No AT-SPI client may ask it from here on.
        address = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            capture_output=True, text=True, check=True, timeout=WAIT).stdout.strip()
        subprocess.run(["dbus-send", "--bus=" + address, "--print-reply",
                        "--dest=org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                        "org.freedesktop.DBus.Peer.Ping"],
                       capture_output=True, check=True, timeout=WAIT)
        registry = int(subprocess.run(["pgrep", "-n", "-x", "at-spi2-registr"],
                                      capture_output=True, text=True, check=True).stdout)
        os.kill(registry, signal.SIGSTOP)
        # What the game asks of the accessibility bus: Qt's bridge joins it with an Embed, which
        # waits on the registry's answer.
        watched = os.path.join(folder, "monitor.log")
        with open(watched, "w") as log:
            monitor = desktop.start(["dbus-monitor", "--address", address,
                                     "type='method_call',member='Embed'"], stdout=log)
        poll(lambda: os.path.getsize(watched) > 0, WAIT, "the bus monitor", pumping=False)
        output = open(os.path.join(folder, "game.out"), "w")
        env = dict(os.environ)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        bailsnap = desktop.start([game_path], env=env, stdout=output, stderr=output)
        poll(lambda: x_window("Introduction"), WAIT, "the introduction", pumping=False)
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Introduction$",
                        "windowactivate", "--sync", "key", "space"],
                       capture_output=True, timeout=WAIT)
        try:
            poll(lambda: x_window("Select players"), WAIT, "the line-up", pumping=False)
        except TimeoutError:
            faults.append("the introduction did not answer Space")
        monitor.terminate()
        monitor.wait(WAIT)
        with open(watched, errors="replace") as f:
            if "member=Embed" in f.read():
                faults.append("the game asked a silent registry to take it in, and waited")
        bailsnap.terminate()
        faults += ending_faults(bailsnap, output)
    finally:
        if registry is not None:
            os.kill(registry, signal.SIGCONT)
        desktop.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
    return faults


def main():
    try:
        game = os.path.abspath(sys.argv[1])
        if sys.argv[2:] == ["--silent-registry"]:
            faults = run_silent_registry(game)
        else:
            faults = run(game)
    except OrcaDidNotStart as error:
        print("late_screen_reader: %s" % error, file=sys.stderr)
        return 1
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
