#!/usr/bin/python3
"""What the game's own voice costs while an innings is bowled: the game's CPU time and its
threads' context switches (voluntary ones are wakeups) over a window of wall time, at Normal or
Super Fast, on a desktop of its own (an X server, a session bus, the accessibility bus) with the
accessibility on and a private speech server whose stand-in voice takes as long as a real one.

  voice_cost.py GAME [--speed normal|super-fast] [--seconds S] [--warmup S] [--voice V]

--voice server (the default) lets the game speak through the speech server, a screen reader
said to run; --voice reader sets BAILSNAP_SPEECH=screen-reader, so that the notices go to the
accessible notices alone and the same innings is measured without a speech client; --voice
sighted says no screen reader runs and leaves the game to join the accessibility bus by its own
rule, as a sighted player's game does. Prints one JSON line.
"""

import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "packaging"))
import play_by_ear as ear  # noqa: E402


def counters(pid):
    """The CPU seconds of the process's live threads, and their voluntary and involuntary
    switches."""
    cpu = 0.0
    voluntary = involuntary = 0
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/schedstat") as f:
                cpu += int(f.read().split()[0]) / 1e9
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        voluntary += int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches"):
                        involuntary += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended
    return cpu, voluntary, involuntary


def play_by_x(speed):
    """The same keys through the X server, to the window of each title as it shows."""
    def keys(title, *names):
        ear.poll(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                         "^%s$" % title], capture_output=True).stdout,
                 ear.WAIT, "the window " + title, pumping=False)
        time.sleep(0.5)  # its focus settled
        subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=True)
    keys("Introduction", "space")
    keys("Select players", *(["Tab"] * 13 + ["space"] + ["Tab"] * 20 + ["space"]))
    keys("Bailsnap", "space", "F4" if speed == "normal" else "F1")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--speed", choices=("normal", "super-fast"), default="normal")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--warmup", type=float, default=2.0)
    parser.add_argument("--voice", choices=("server", "reader", "sighted"),
                        default="server")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="bailsnap-voice-cost-")
    desktop = ear.Desktop(folder)
    try:
        Atspi = ear.atspi()
        game = ear.Game(Atspi)
        heard = ear.start_speech_server(desktop, folder)
        if args.voice == "sighted":
            output = open(os.path.join(folder, "game.out"), "w")
            env = dict(os.environ)
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
            bailsnap = desktop.start([os.path.abspath(args.game)], env=env, stdout=output,
                                     stderr=output)
        else:
            ear.say_screen_reader_runs()
            env = {"BAILSNAP_SPEECH": "screen-reader"} if args.voice == "reader" else {}
            bailsnap, output = ear.start_game(desktop, folder, os.path.abspath(args.game), **env)
        if args.voice == "sighted":
            play_by_x(args.speed)  # the game may keep off the accessibility bus
        else:
            ear.to_scoreboard(game)
            game.key(ear.KEY_SPACE)
            game.key(ear.KEY_F4 if args.speed == "normal" else ear.KEY_F1)
        game.listen(args.warmup)
        cpu0, vol0, invol0 = counters(bailsnap.pid)
        wall0 = time.monotonic()
        game.listen(args.seconds)
        cpu1, vol1, invol1 = counters(bailsnap.pid)
        wall = time.monotonic() - wall0
        said = 0
        if os.path.exists(heard):
            with open(heard) as f:
                said = sum(1 for line in f if not line.rstrip().endswith(" END"))
        print(json.dumps({
            "speed": args.speed, "voice": args.voice, "seconds": round(wall, 2),
            "cpu_share_percent": round(100 * (cpu1 - cpu0) / wall, 2),
            "voluntary_switches_per_s": round((vol1 - vol0) / wall, 1),
            "involuntary_switches_per_s": round((invol1 - invol0) / wall, 1),
            "utterances_heard_in_run": said}))
        bailsnap.kill()
        output.close()
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
