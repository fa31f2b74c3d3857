#!/usr/bin/env python3
"""Checks what the scripts do with what they are given, before any work: every script answers
--help on its output with status 0, and refuses an argument or a value it does not take in one
line naming it, with status 2. The programs a script would go on to run (the build, apt, the
fuzzer, clang-tidy) are stand-ins here that record being called, so a script that starts work
instead of answering fails; and bootstrap run by a user who is not root, with no sudo, says so.

scripts/play is held to the game itself: it refuses before any work what the game refuses, and
shows the game's help in its own.

Usage: check_script_arguments.py SOURCE-DIR [GAME]
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = None
GAME = None
# What a script would run once past its arguments.
WORK = ["cmake", "ctest", "cpack", "ninja", "apt-get", "sudo", "dpkg-query", "run-clang-tidy",
        "gnuplot", "Xvfb", "orca", "espeak-ng"]

# A script, its arguments, its environment, the status, and a word of what it says (its output
# for status 0, its errors otherwise).
CASES = [
    ("scripts/bootstrap", ["play", "nosuchset"], {}, 2, "'nosuchset'"),
    ("scripts/fuzz", [], {"BAILSNAP_FUZZ_SECONDS": "abc"}, 2, "'abc'"),
    ("scripts/fuzz", [], {"BAILSNAP_FUZZ_SECONDS": "0"}, 2, "'0'"),
    ("scripts/fuzz", ["--merge", "--bogus"], {}, 2, "'--bogus'"),
    ("scripts/histogram", ["--innings"], {}, 2, "--innings needs a value"),
    ("scripts/histogram", ["--innings", "1e5"], {}, 2, "'1e5'"),
    ("scripts/histogram", ["--seed", "-1"], {}, 2, "'-1'"),
    ("scripts/histogram", ["--out", "--seed", "2"], {}, 2, "--out needs a value"),
    ("scripts/histogram", [], {"BAILSNAP_SIM": "/nonexistent"}, 2, "BAILSNAP_SIM"),
    ("scripts/outcome-shares", ["--innings", "x"], {}, 2, "'x'"),
    ("scripts/outcome-shares", ["--seed"], {}, 2, "--seed"),
    ("scripts/outcome-shares", [], {"BAILSNAP_SIM": "/nonexistent"}, 2, "BAILSNAP_SIM"),
    ("scripts/package", ["out", "more"], {}, 2, "'more'"),
    ("scripts/tidy", [], {"BAILSNAP_WINDOWS": "yes"}, 2, "'yes'"),
    ("scripts/play", ["--help"], {}, 0, "bailsnap --help"),
    ("scripts/play", ["--version", "--help"], {}, 2, "'--help' after --version"),
    ("scripts/bench", ["--help"], {}, 0, "docs/performance.md"),
    ("scripts/fuzz", ["--help"], {}, 0, "BAILSNAP_FUZZ_SECONDS"),
]


def scripts():
    """Every script: the executables of scripts/, and CI's."""
    folder = os.path.join(ROOT, "scripts")
    found = sorted("scripts/" + name for name in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, name)) and
                   os.access(os.path.join(folder, name), os.X_OK))
    return found + [".ci/run"]


class ScriptArguments(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="bailsnap-scripts-")
        cls.called = os.path.join(cls.folder, "called")
        cls.stubs = os.path.join(cls.folder, "bin")
        os.mkdir(cls.stubs)
        for name in WORK:
            stub(cls.stubs, name, f'echo "{name} $*" >>"{cls.called}"; exit 99')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def run_script(self, script, arguments, environment=None, path=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("BAILSNAP_")}
        env.update(environment or {})
        env["PATH"] = path or self.stubs + os.pathsep + os.environ["PATH"]
        if os.path.exists(self.called):
            os.remove(self.called)
        done = subprocess.run([os.path.join(ROOT, script), *arguments], capture_output=True,
                              text=True, env=env, cwd=self.folder, timeout=60, check=False)
        called = ""
        if os.path.exists(self.called):
            with open(self.called) as f:
                called = f.read()
        return done, called

    def check(self, script, arguments, environment, status, word):
        done, called = self.run_script(script, arguments, environment)
        self.assertEqual(called, "", "it went on to work")
        self.assertEqual(done.returncode, status, done.stderr)
        if status == 0:
            self.assertEqual(done.stderr, "")
            self.assertIn(word, done.stdout)
        else:
            self.assertEqual(done.stdout, "")
            self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
            self.assertIn(word, done.stderr)

    def test_every_script_answers_help_and_refuses_an_unknown_option(self):
        # Catches a script that takes --help or an option it does not know for a go-ahead:
        # scripts/bench would rewrite docs/performance.md, scripts/package build the package.
        for script in scripts():
            with self.subTest(script=script, arguments="--help"):
                self.check(script, ["--help"], {}, 0, "")
            with self.subTest(script=script, arguments="--bogus"):
                self.check(script, ["--bogus"], {}, 2, "'--bogus'")

    def test_play_refuses_what_the_game_refuses_and_passes_on_the_rest(self):
        # Catches scripts/play installing and building everything for an argument the game then
        # refuses, refusing one the game takes, or hiding the game's help behind its own. The
        # scripts' common -h is the script's help alone, and is not asked of the game.
        if GAME is None:
            self.skipTest("no game in this build")
        for arguments in [["--help"], ["--version"], ["--bogus"], ["x"], [""], ["-"],
                          ["--Version"], ["--help=1"], ["--he.p"], ["--version", "--help"],
                          ["--help", "x"], ["--version", "--version"]]:
            with self.subTest(arguments=arguments):
                game = subprocess.run([GAME, *arguments], capture_output=True, text=True,
                                      timeout=60, check=False)
                done, called = self.run_script("scripts/play", arguments)
                if game.returncode == 2:
                    # The argument the game names, in quotes.
                    named = re.search("'[^']*'", game.stderr).group(0)
                    self.check("scripts/play", arguments, {}, 2, named)
                elif arguments == ["--help"]:
                    self.assertEqual((done.returncode, called), (0, ""), done.stderr)
                    self.assertIn(game.stdout, done.stdout)
                else:
                    self.assertEqual(game.returncode, 0, game.stderr)
                    self.assertNotEqual(called, "", "it did not go on to install and build")

    def test_refuses_bad_values_in_one_line_naming_them(self):
        # Catches a value taken as 0 or as unlimited, a missing value read as the next option,
        # and a refusal that does not say what it refused.
        for script, arguments, environment, status, word in CASES:
            with self.subTest(script=script, arguments=arguments, environment=environment):
                self.check(script, arguments, environment, status, word)

    def test_bootstrap_without_root_or_sudo_says_so(self):
        # Catches "sudo: command not found" from a user who is not root on a machine without
        # sudo. The PATH holds what the script needs and no sudo; everything is missing.
        bare = os.path.join(self.folder, "bare")
        os.mkdir(bare)
        for tool in ["bash", "awk", "sed", "sort", "dirname", "basename"]:
            os.symlink(shutil.which(tool), os.path.join(bare, tool))
        stub(bare, "id", "echo 1000")
        stub(bare, "dpkg-query", "exit 1")
        done, _ = self.run_script("scripts/bootstrap", ["play"], path=bare)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn("run scripts/bootstrap as root, or install sudo", done.stderr)


def stub(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    GAME = sys.argv.pop(1) if len(sys.argv) > 1 else None
    unittest.main()
