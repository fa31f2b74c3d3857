#!/usr/bin/env python3
"""Checks that every program the scripts and the tests run is brought by the sets of
scripts/debian-packages.txt that the script calling it installs: the program is installed, and
the Debian package that holds it is one of those sets' packages, one they depend on, or one that
every Debian system has (priority required). A program that some other package happens to bring
on this machine (`file`, say, of priority standard, which CPack's Debian package runs) fails
here rather than on a bare system. The CMake files' find_program names must all be listed, so
that a new one is not missed.

Usage: check_package_list.py SOURCE-DIR
"""
import os
import re
import subprocess
import sys
import unittest

ROOT = None

# Each script installs these sets before it runs anything (scripts/test and .ci/run take all).
PLAY = ("play",)
PACKAGE = ("play", "package")
LISTEN = ("listen", "test")
EVERY = None

# What is run, by whom, and the sets installed first. A path stands for a program off the PATH.
PROGRAMS = [
    ("cmake", PLAY, "scripts/play, every build"),
    ("ninja", PLAY, "the presets' generator"),
    ("c++", PLAY, "the compiler"),
    ("pkg-config", PLAY, "Qt's CMake files"),
    ("cpack", PACKAGE, "scripts/package"),
    ("file", PACKAGE, "CPack's Debian package"),
    ("dpkg-shlibdeps", PACKAGE, "CPack's Debian package: the dependencies"),
    ("gzip", PACKAGE, "the manual page and changelog (packaging/)"),
    ("ctest", EVERY, "scripts/test"),
    ("python3", EVERY, "the script, simulator and play-by-ear tests, scripts/bench"),
    ("dpkg-deb", EVERY, "the package's test"),
    ("dpkg-parsechangelog", EVERY, "the package's test"),
    ("desktop-file-validate", EVERY, "the menu entry's test"),
    ("appstreamcli", EVERY, "the metainfo's test"),
    ("groff", EVERY, "the manual page's test"),
    ("Xvfb", EVERY, "the subprocess tests, scripts/bench"),
    ("dbus-daemon", EVERY, "the subprocess tests"),
    ("openbox", EVERY, "the desktop tests and the play by ear"),
    ("fluxbox", EVERY, "the desktop tests"),
    ("weston", EVERY, "the desktop tests"),
    ("sway", EVERY, "the sway tests"),
    ("swaymsg", EVERY, "the sway tests"),
    ("wtype", EVERY, "the sway tests"),
    ("setpriv", EVERY, "the sway tests: sway and the game as an unprivileged user"),
    ("setxkbmap", EVERY, "the first-answer tests: Y and N in other layouts"),
    ("xprop", EVERY, "the play by ear"),
    ("/usr/libexec/at-spi-bus-launcher", EVERY, "the play by ear"),
    ("orca", EVERY, "the play by ear under Orca"),
    ("speech-dispatcher", EVERY, "the play by ear under Orca"),
    ("espeak-ng", EVERY, "the play by ear under Orca"),
    ("gnuplot", EVERY, "scripts/histogram"),
    ("clang++", EVERY, "scripts/fuzz"),
    ("run-clang-tidy", EVERY, "scripts/tidy"),
    ("orca", LISTEN, "scripts/listen"),
    ("speech-dispatcher", LISTEN, "scripts/listen"),
    ("espeak-ng", LISTEN, "scripts/listen"),
    ("pgrep", LISTEN, "scripts/listen: another Orca of the user"),
    ("ps", LISTEN, "scripts/listen: another Orca of the user"),
]

# Where Debian puts programs; one of the same name in /usr/local would hide a missing package.
PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


def sets_of_the_list():
    """The list's sets, each with its packages, read as scripts/bootstrap reads them."""
    sets = {}
    current = None
    with open(os.path.join(ROOT, "scripts", "debian-packages.txt")) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            heading = re.fullmatch(r"\[(.*)\]", line)
            if heading:
                current = sets.setdefault(heading.group(1), set())
            elif line:
                current.add(line)
    return sets


def installed_packages():
    """Every installed package: its dependencies, as groups of alternatives, whether every
    Debian system has it, and the virtual packages it provides."""
    fields = "${Package}\t${db:Status-Status}\t${Pre-Depends}, ${Depends}\t${Provides}\t" \
             "${Priority}\t${Essential}\n"
    listed = subprocess.run(["dpkg-query", "-W", "-f", fields], capture_output=True, text=True,
                            check=True).stdout
    packages = {}
    provided = {}
    for line in listed.splitlines():
        name, status, depends, provides, priority, essential = line.split("\t")
        if status != "installed":
            continue
        groups = [[bare(alternative) for alternative in group.split("|")]
                  for group in depends.split(",") if group.strip()]
        packages[name] = (groups, priority == "required" or essential == "yes")
        for virtual in provides.split(","):
            if virtual.strip():
                provided.setdefault(bare(virtual), set()).add(name)
    return packages, provided


def bare(relation):
    """A package's name out of a relation: no version, no architecture qualifier."""
    return re.split(r"[\s(:]", relation.strip(), maxsplit=1)[0]


def brought_by(roots, packages, provided):
    """The installed packages that installing the roots brings, following Pre-Depends and
    Depends (recommendations are not installed) through every installed alternative."""
    seen = set()
    todo = list(roots)
    while todo:
        name = todo.pop()
        for real in ({name} if name in packages else provided.get(name, set())):
            if real in seen:
                continue
            seen.add(real)
            for group in packages[real][0]:
                todo.extend(group)
    return seen


def owner(path):
    """The package holding the program's file, as dpkg knows it (through the symlinks of a
    merged /usr and of the alternatives)."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in (path, real):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
    for candidate in candidates:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        for line in found.stdout.splitlines():
            names, _, listed = line.partition(": ")
            if listed == candidate and not names.startswith("diversion"):
                return names.split(",")[0].split(":")[0].strip()
    return None


def locate(program):
    if program.startswith("/"):
        return program if os.access(program, os.X_OK) else None
    for folder in PATH.split(":"):
        path = os.path.join(folder, program)
        if os.access(path, os.X_OK) and not os.path.isdir(path):
            return path
    return None


class PackageList(unittest.TestCase):
    def test_every_program_run_comes_from_the_sets_installed_before_it(self):
        # Catches a program that this machine has for another reason, and a bare one lacks:
        # drop `file` from the package set and CPack's Debian package fails on a bare system.
        sets = sets_of_the_list()
        packages, provided = installed_packages()
        everyone = {name for name, (_, base) in packages.items() if base}
        for program, needed, caller in PROGRAMS:
            names = sorted(sets) if needed is None else list(needed)
            with self.subTest(program=program, sets=names):
                roots = set().union(*(sets[n] for n in names))
                path = locate(program)
                self.assertIsNotNone(path, f"{program} ({caller}) is not installed: is it in "
                                     f"the sets {names} of scripts/debian-packages.txt?")
                holder = owner(path)
                self.assertIsNotNone(holder, f"{path} ({caller}) is no Debian package's")
                brought = brought_by(roots, packages, provided) | everyone
                self.assertTrue(holder in brought,
                                f"{program} ({caller}) comes from {holder}, which the sets "
                                f"{names} of scripts/debian-packages.txt neither list nor bring")

    def test_every_program_the_build_looks_for_is_listed_here(self):
        # Catches a find_program added to a CMake file without a row above, which a bare
        # system would skip the tests of without a word.
        listed = {program for program, _, _ in PROGRAMS}
        call = re.compile(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+)")
        for folder, subfolders, files in os.walk(ROOT):
            subfolders[:] = [s for s in subfolders if not s.startswith(".") and s != "build"]
            for name in files:
                if name != "CMakeLists.txt" and not name.endswith(".cmake"):
                    continue
                with open(os.path.join(folder, name)) as f:
                    for program in call.findall(f.read()):
                        with self.subTest(file=os.path.relpath(os.path.join(folder, name), ROOT),
                                          program=program):
                            self.assertIn(program, listed)


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
