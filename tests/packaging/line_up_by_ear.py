#!/usr/bin/python3
"""The line-up window as a blind player hears it under Orca, on a desktop of the game's own with
the paced stand-in voice (see play_by_ear.py): Tab and Shift+Tab into empty name boxes and into
boxes a side has filled, in the first innings and in the one after Play again.

Each name box is heard as its name, its role, then either that it is empty or its name once,
selected, and what the box is for. What Orca said is read from its debug log (its key echo
left out), what was heard from the voice's log; the player listens until the voice begins
the box's last words before the next key.

  line_up_by_ear.py GAME
"""

import os
import re
import shutil
import sys
import tempfile
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_by_ear import (Desktop, Game, INNINGS_WAIT, KEY_F1, KEY_SPACE, KEY_TAB,  # noqa: E402
                         OrcaDidNotStart, WAIT, atspi, find, orca_lock, orca_settings, poll,
                         press_button, say_screen_reader_runs, start_game, start_orca,
                         start_speech_server)

KEY_BACKTAB = 0xFE20  # ISO_Left_Tab: Shift+Tab
# How long the voice may take to reach a box's last words after the key, a bound, not a measure.
HEARING = 15.0
# The player's rate, on the speech server's scale: a practised listener's, brisker than the
# default, which the voice keeps to as it does to any.
RATE = 60
TEAM = "Fills the eleven name boxes with this side."
CONTINUE = "Takes the eleven names to the scoreboard."


def box_for(n):
    return "Name of the batsman who goes in at number %d." % n


def empty_box(n):
    return ["Batsman %d text." % n, "Empty. " + box_for(n)]


def filled_box(n, name):
    return ["Batsman %d text." % n, "%s selected." % name, box_for(n)]


class Ear:
    """The keys pressed, each with when, and the voice's log to listen to."""

    def __init__(self, game, heard_log):
        self.game = game
        self.heard_log = heard_log
        self.presses = []  # (time, what the key is checked for, or None)

    def key(self, keysym, times=1, checked=None):
        for i in range(times):
            self.presses.append((time.time(), checked if i == times - 1 else None))
            self.game.key(keysym)

    def hear(self, words, bound=WAIT):
        """Waits, within a bound, for the voice to begin to say `words` after the last key; the
        voice says one utterance after another, so all Orca queued before them has been said."""
        since = self.presses[-1][0]
        try:
            poll(lambda: any(t >= since and text == words for t, text in self.heard()), bound,
                 "the voice to say " + repr(words))
        except TimeoutError:
            pass  # what was said instead is told as a fault from the logs

    def heard_lines(self):
        if not os.path.exists(self.heard_log):
            return []
        with open(self.heard_log, errors="replace") as f:
            return f.read().splitlines()

    def heard(self):
        """Each utterance begun, with when."""
        said = []
        for line in self.heard_lines():
            stamp, _, text = line.partition(" ")
            if text != "END":
                said.append((float(stamp), " ".join(text.split())))
        return said


def orca_said(log):
    """What Orca said, each with its time of day and whether it echoed a key."""
    said = []
    in_key = False
    pattern = re.compile(r"(vvvvv|\^\^\^\^\^) PROCESS ATSPI_KEY_\w+_EVENT|"
                         r"^(\d\d:\d\d:\d\d\.\d{6}) - SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?\{",
                         re.MULTILINE | re.DOTALL)
    for m in pattern.finditer(log):
        if m.group(1):
            in_key = m.group(1) == "vvvvv"
        else:
            said.append((m.group(2), " ".join(m.group(3).split()), in_key))
    return said


def stamp(t):
    """A time as Orca's log gives it, the time of day."""
    return time.strftime("%H:%M:%S", time.localtime(t)) + ("%.6f" % (t % 1))[1:]


def step_faults(presses, orca_lines, heard, end):
    """For each checked key: what Orca said after it and before the next key, and what was heard
    then, against what the box should say."""
    faults = []
    for i, (at, checked) in enumerate(presses):
        if checked is None:
            continue
        what, expected = checked
        until = presses[i + 1][0] if i + 1 < len(presses) else end
        window = [(text, key) for t, text, key in orca_lines if stamp(at) <= t < stamp(until)]
        said = [text for text, key in window if not key]
        echoes = {text for text, key in window if key}
        heard_now = [text for t, text in heard if at <= t < until and text not in echoes]
        if said != expected:
            faults.append("%s: Orca said %s, not %s" % (what, said, expected))
        if " ".join(heard_now) != " ".join(expected):
            faults.append("%s: the voice said %s, not %s" % (what, heard_now, expected))
    return faults


def name_in(game, atspi, n):
    window = game.window("Select players")
    boxes = find(window, lambda o: o.get_name() == "Batsman %d" % n)
    return atspi.Text.get_text(boxes[0], 0, -1) if boxes else None


def check(game_path):
    # The text calls of the AT-SPI library used here are its old ones.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    lock = orca_lock()
    folder = tempfile.mkdtemp(prefix="bailsnap-line-up-")
    desktop = Desktop(folder)
    try:
        Atspi = atspi()
        game = Game(Atspi)
        heard_log = start_speech_server(desktop, folder)
        orca_settings(folder, RATE)
        say_screen_reader_runs()
        orca, orca_log = start_orca(desktop, game, folder)
        bailsnap, _ = start_game(desktop, folder, game_path)
        ear = Ear(game, heard_log)

        game.wait_window("Introduction")
        game.wait_focus("Play")
        ear.key(KEY_SPACE)
        for innings in (1, 2):
            game.wait_window("Select players")
            game.wait_focus("Batsman 1")
            ear.hear(box_for(1))

            def box(keysym, n, filled):
                way = "Tab" if keysym == KEY_TAB else "Shift+Tab"
                expected = filled_box(n, name_in(game, Atspi, n)) if filled else empty_box(n)
                ear.key(keysym, checked=("innings %d: %s to the %s Batsman %d" % (
                    innings, way, "filled" if filled else "empty", n), expected))
                game.wait_focus("Batsman %d" % n)
                ear.hear(box_for(n), HEARING)

            box(KEY_TAB, 2, False)
            if innings == 1:
                box(KEY_BACKTAB, 1, False)
            ear.key(KEY_TAB, 13 if innings == 1 else 12)
            game.wait_focus("England")
            ear.key(KEY_SPACE)
            poll(lambda: name_in(game, Atspi, 11), WAIT, "the side in the boxes")
            if innings == 1:
                # From the last side round to the first box, on to the second and back.
                ear.key(KEY_TAB, 8)
                game.wait_focus("Zimbabwe")
                ear.hear(TEAM)
                box(KEY_TAB, 1, True)
                box(KEY_TAB, 2, True)
                box(KEY_BACKTAB, 1, True)
                ear.key(KEY_TAB, 11)
                game.wait_focus("Continue")
                ear.key(KEY_SPACE)
                game.wait_window("Bailsnap")
                game.wait_focus("Play")
                ear.key(KEY_SPACE)
                ear.key(KEY_F1)
                closed = game.wait_window("Innings Closed", INNINGS_WAIT)
                press_button(Atspi, closed, "OK")
                again = game.wait_window("Play Again?")
                press_button(Atspi, again, "Yes")
            else:
                # Back from the first side past Exit and Continue to the last box.
                ear.key(KEY_BACKTAB, 2)
                game.wait_focus("Continue")
                ear.hear(CONTINUE)
                box(KEY_BACKTAB, 11, True)
        end = time.time()
        bailsnap.terminate()
        bailsnap.wait(WAIT)
        orca.terminate()
        orca.wait(WAIT)
        with open(orca_log, errors="replace") as f:
            orca_lines = orca_said(f.read())
        return step_faults(ear.presses, orca_lines, ear.heard(), end)
    finally:
        desktop.close()
        lock.close()
        if "BAILSNAP_EAR_KEEP" not in os.environ:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print("kept " + folder, file=sys.stderr)


def main():
    try:
        faults = check(os.path.abspath(sys.argv[1]))
    except OrcaDidNotStart as error:
        print("line_up_by_ear: %s" % error, file=sys.stderr)
        return 1
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
