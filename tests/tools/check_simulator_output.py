#!/usr/bin/env python3
"""Checks bailsnap-sim's output: every line is one JSON object, the innings lines agree with
themselves and with their trace, a seed replays, --tables prints tables that cover their draws,
--help answers, and bad arguments are refused in one line.

Usage: check_simulator_output.py PATH-TO-bailsnap-sim
"""
import json
import re
import subprocess
import sys
import unittest

SIM = None
INNINGS_FIELDS = {"innings", "total", "wickets", "balls", "overs", "extras", "byes", "legbyes",
                  "noballs", "wides", "runs", "howout", "fow"}
TRACE_FIELDS = {"innings", "ball", "draws", "board", "state"}


def run(*args):
    done = subprocess.run([SIM, *args], capture_output=True, text=True, check=False)
    return done.returncode, done.stdout


def lines_of(*args):
    code, out = run(*args)
    assert code == 0, f"bailsnap-sim {' '.join(args)} exited {code}"
    return [json.loads(line) for line in out.splitlines()]


class SimulatorOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        code, out = run("--tables")
        assert code == 0, f"bailsnap-sim --tables exited {code}"
        cls.tables = json.loads(out)["tables"]
        cls.ball_tables = {t["n"] for t in cls.tables if t["kind"] == "ball"}
        cls.summaries = lines_of("--innings", "1000", "--seed", "1")
        cls.traced = lines_of("--innings", "20", "--seed", "7", "--trace")

    def test_prints_one_json_object_per_innings_in_order(self):
        # Catches lost or merged lines when the output buffer is flushed.
        self.assertEqual([s["innings"] for s in self.summaries], list(range(1, 1001)))
        for s in self.summaries:
            self.assertEqual(set(s), INNINGS_FIELDS)

    def test_innings_figures_add_up(self):
        # Catches extras or runs counted twice or lost between the board and the summary.
        for s in self.summaries:
            with self.subTest(innings=s["innings"]):
                self.assertEqual(s["wickets"], 10)
                self.assertEqual(s["extras"], s["byes"] + s["legbyes"] + s["noballs"] + s["wides"])
                # The scorecard's runs lag one ball, so the last ball's runs may be missing.
                batted = sum(r for r in s["runs"] if r is not None)
                self.assertLessEqual(batted + s["extras"], s["total"])
                self.assertGreaterEqual(batted + s["extras"], s["total"] - 6)
                # The innings closes straight after the tenth wicket, before a sixth ball's over
                # is counted.
                self.assertEqual(s["overs"], (s["balls"] - 1) // 6)
                self.assertEqual(len(s["fow"]), 9)
                self.assertEqual(len(s["runs"]), 11)
                self.assertEqual(s["howout"].count("Not Out"), 1)
                totals = [t for _, t in s["fow"]]
                self.assertEqual(totals, sorted(totals))
                self.assertLessEqual(totals[-1], s["total"])

    def test_trace_lines_precede_their_innings_and_carry_every_field(self):
        # Catches a trace line missing its draws, board or state, or balls miscounted.
        balls = 0
        innings = 0
        last_board = None
        for line in self.traced:
            if "ball" in line:
                self.assertEqual(set(line), TRACE_FIELDS)
                balls += 1
                self.assertEqual(line["ball"], balls)
                self.assertEqual(line["innings"], innings + 1)
                self.assertIn(line["draws"][0][0], self.ball_tables)
                for n, r in line["draws"]:
                    self.assertIn(n, {t["n"] for t in self.tables})
                    self.assertTrue(1 <= r <= n)
                board = line["board"]
                self.assertEqual(board["Label25"], board["Total"])
                self.assertEqual(len(board["lbatsco"]), 11)
                self.assertIn("strikerno", line["state"])
                last_board = board
            else:
                self.assertEqual(set(line), INNINGS_FIELDS)
                innings += 1
                self.assertEqual(line["innings"], innings)
                self.assertEqual(line["balls"], balls)
                self.assertEqual(line["total"], int(last_board["Total"]))
                balls = 0
        self.assertEqual(innings, 20)

    def test_a_seed_replays_with_or_without_trace(self):
        # Catches the trace drawing numbers of its own, or a seed that does not fix the innings.
        again = lines_of("--innings", "20", "--seed", "7")
        self.assertEqual([line for line in self.traced if "ball" not in line], again)
        self.assertEqual(lines_of("--innings", "1000", "--seed", "1"), self.summaries)

    def test_tables_cover_every_draw_once(self):
        # Catches a table printed with a gap, an overlap or a row past its N, which would make
        # the scripts that read it count draws under the wrong outcome.
        self.assertEqual([t["kind"] for t in self.tables],
                         ["ball"] * 4 + ["commentary", "extra", "verdict", "dismissal"])
        for table in self.tables:
            with self.subTest(table=table["name"]):
                covered = []
                for row in table["rows"]:
                    covered += range(row["low"], row["high"] + 1)
                    self.assertTrue(row["outcome"])
                self.assertEqual(sorted(covered), list(range(1, table["n"] + 1)))

    def test_every_outcome_but_out_has_its_spoken_words(self):
        # Catches a row added without the words a listener hears for it: the ball tables' rows
        # are told by their commentary, extra or verdict, and out by its mode of dismissal.
        for table in self.tables:
            if table["kind"] == "ball":
                continue
            for row in table["rows"]:
                with self.subTest(table=table["name"], outcome=row["outcome"]):
                    if table["kind"] == "verdict" and row["outcome"] == "Out":
                        self.assertNotIn("said", row)
                    else:
                        self.assertTrue(row["said"])

    def test_answers_help_and_refuses_bad_arguments_in_one_line_naming_them(self):
        # Catches help taken for a bad argument, a value read past its option, and a refusal
        # that does not say what it refused.
        done = subprocess.run([SIM, "--help"], capture_output=True, text=True, check=False)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertTrue(done.stdout.startswith("usage: bailsnap-sim"))
        # Catches a field of the output that the help does not tell of.
        said = set(re.findall(r"\w+", done.stdout))
        trace, innings = lines_of("--seed", "3", "--trace")[-2:]
        for key in [*innings, *trace, *trace["state"], "Label25", "Command1", "lmtot"]:
            with self.subTest(key=key):
                self.assertIn(key, said)
                self.assertIn(key, {*innings, *trace, *trace["state"], *trace["board"]})
        for args, named in ((["--innings", "0"], "'0'"), (["--innings", "x"], "'x'"),
                            (["--seed", "-1"], "'-1'"), (["--seed", "1e3"], "'1e3'"),
                            (["--speed"], "'--speed'"), (["--innings"], "--innings needs"),
                            (["--tables", "--trace"], "'--trace'"), (["--help", "x"], "'x'"),
                            (["--trace", "--tables"], "--tables"), (["1000"], "'1000'")):
            with self.subTest(args=args):
                done = subprocess.run([SIM, *args], capture_output=True, text=True, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(named, done.stderr)


if __name__ == "__main__":
    SIM = sys.argv.pop(1)
    unittest.main()
