#!/usr/bin/python3
"""The line-up window as a screen reader speaks it while Tab moves the focus, on a desktop of
the game's own (see play_by_ear.py): Tab into an empty name box, into a filled one, and on to
Continue, Exit and a side.

What is spoken is worked out from the accessibility events as they come, the way Orca 43's
default script (which the Qt toolkit script leaves as it is here) turns them into speech: a text
selection change is said wherever it happens ("Text unselected." when a selection goes, the
text and "selected" when one comes); a caret move in a focused object that is not yet the
locus of focus moves the locus there silently; a focus event on the locus already says
nothing; a new locus is said as its name, its role, the line at the caret (read as the runs of
its text attributes, joined), "selected" when all of it is, and its description as last told.

  line_up_by_ear.py GAME
"""

import os
import shutil
import sys
import tempfile
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_by_ear import (Desktop, Game, KEY_SPACE, KEY_TAB, WAIT, atspi, find, poll,  # noqa: E402
                         say_screen_reader_runs, start_game)


class FocusSpeech:
    """What Orca 43 says for the focus, selection and caret events of one key press."""

    EVENTS = ["object:text-selection-changed", "object:text-caret-moved",
              "object:state-changed:focused", "object:property-change:accessible-description"]

    def __init__(self, atspi):
        self.atspi = atspi
        self.events = []
        self.locus = None
        self.selections = {}
        self.cursor = (None, -1)
        # Under Orca's main loop the AT-SPI library keeps each description it has read until a
        # change of it is told.
        self.descriptions = {}
        self._listener = atspi.EventListener.new(lambda e: self.events.append(
            (e.type, e.source, e.detail1)))
        for kind in self.EVENTS:
            self._listener.register(kind)

    @staticmethod
    def key_of(obj):
        return obj.get_name(), obj.get_role()

    def said(self):
        """The words of the events come since the last call, in order."""
        words = []
        events, self.events = self.events, []
        for kind, obj, detail1 in events:
            try:
                if kind == "object:text-selection-changed":
                    words += self._selection_changed(obj)
                elif kind == "object:text-caret-moved":
                    words += self._caret_moved(obj, detail1)
                elif kind.startswith("object:property-change"):
                    self.descriptions.pop(self.key_of(obj), None)
                elif detail1:
                    words += self._focused(obj)
            except Exception:  # the object of a window gone, as Orca skips a defunct one
                pass
        return words

    def _selection(self, obj):
        text = self.atspi.Text
        selection = text.get_selection(obj, 0)
        start, end = selection.start_offset, selection.end_offset
        return start, end, text.get_text(obj, start, end) if start != end else ""

    def _selection_changed(self, obj):
        key = self.key_of(obj)
        _, _, old = self.selections.get(key, (0, 0, ""))
        self.selections[key] = start, end, new = self._selection(obj)
        if old and not new:
            return ["Text unselected."]
        if new != old and new:
            return [new, "selected"]
        return []

    def _caret_moved(self, obj, offset):
        key = self.key_of(obj)
        if self.cursor == (key, offset):
            return []
        if key != self.locus and obj.get_state_set().contains(self.atspi.StateType.FOCUSED):
            self.locus = key  # silently
        if key != self.locus:
            return []
        self.cursor = key, self.atspi.Text.get_caret_offset(obj)
        if self.atspi.Text.get_n_selections(obj) > 0:
            return self._selection_changed(obj)
        return []  # Tab is no caret navigation: nothing more is said

    def _focused(self, obj):
        key = self.key_of(obj)
        if not obj.get_state_set().contains(self.atspi.StateType.FOCUSED) or key == self.locus:
            return []
        self.locus = key
        words = [obj.get_name(), obj.get_role_name()]
        if obj.get_role() == self.atspi.Role.TEXT:
            line = self._line_at_caret(obj)
            if line:
                words.append(line)
            text = self.atspi.Text
            whole = text.get_text_at_offset(obj, 0, self.atspi.TextBoundaryType.LINE_START)
            if text.get_n_selections(obj) == 1 and whole.start_offset == 0 and \
                    whole.end_offset == len(whole.content):
                words.append("selected")
            self.cursor = key, text.get_caret_offset(obj)
            self.selections[key] = self._selection(obj)
        description = self.descriptions.setdefault(key, obj.get_description())
        if description:
            words.append(description)
        return words

    def _line_at_caret(self, obj):
        text = self.atspi.Text
        count = text.get_character_count(obj)
        if count == 0:
            return ""
        offset = min(max(0, text.get_caret_offset(obj)), count - 1)
        line = text.get_text_at_offset(obj, offset, self.atspi.TextBoundaryType.LINE_START)
        start, end = line.start_offset, line.start_offset + len(line.content.rstrip("\n"))
        # The line is read as the runs of the text's attributes over it, joined end to end.
        runs, at = [], start
        while at < end:
            _, run_start, run_end = text.get_attribute_run(obj, at, False)
            runs.append((max(run_start, at), run_end))
            at = max(run_end, at + 1)
        if not runs:
            return ""
        return text.get_text(obj, max(start, runs[0][0]), min(end, runs[-1][1]))


def check(game_path):
    # The text calls Orca 43 makes are the old ones of the AT-SPI library.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    folder = tempfile.mkdtemp(prefix="bailsnap-line-up-")
    desktop = Desktop(folder)
    faults = []
    try:
        Atspi = atspi()
        game = Game(Atspi)
        speech = FocusSpeech(Atspi)
        say_screen_reader_runs()
        bailsnap, _ = start_game(desktop, folder, game_path)
        game.wait_window("Introduction")
        game.wait_focus("Play")
        game.key(KEY_SPACE)
        game.wait_window("Select players")
        game.wait_focus("Batsman 1")
        game.listen(0.5)
        speech.said()

        def tab(to, expected, times=1):
            game.key(KEY_TAB, times)
            game.wait_focus(to)
            game.listen(0.5)  # the events that follow the focus, if any
            words = speech.said()
            if words != expected:
                faults.append("Tab to %s says %s, not %s" % (to, words, expected))

        def box(n):
            return "Name of the batsman who goes in at number %d" % n

        tab("Batsman 2", ["Batsman 2", "text", "Empty. " + box(2)])
        game.key(KEY_TAB, 12)
        game.wait_focus("England")
        game.key(KEY_SPACE)
        poll(lambda: any(n.startswith("England chosen") for n in game.notices), WAIT,
             "the side to be announced")
        game.key(KEY_TAB, 9)
        game.wait_focus("Batsman 1")
        game.listen(0.5)
        speech.said()
        tab("Batsman 2", ["Batsman 2", "text", name_in(game, Atspi, 2), "selected", box(2)])
        game.key(KEY_TAB, 8)
        game.wait_focus("Batsman 10")
        game.listen(0.5)
        speech.said()
        tab("Batsman 11", ["Batsman 11", "text", name_in(game, Atspi, 11), "selected", box(11)])
        tab("Continue", ["Continue", "push button", "Takes the eleven names to the scoreboard"])
        tab("Exit", ["Exit", "push button", "Quits the game"])
        tab("England", ["England", "push button", "Fills the eleven name boxes with this side"])
        bailsnap.terminate()
        bailsnap.wait(WAIT)
    finally:
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)
    return faults


def name_in(game, atspi, n):
    window = game.window("Select players")
    boxes = find(window, lambda o: o.get_name() == "Batsman %d" % n)
    return atspi.Text.get_text(boxes[0], 0, -1) if boxes else None


def main():
    faults = check(os.path.abspath(sys.argv[1]))
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
