"""The Settings dialog: the language, and the program that selects a profile."""

import os
import re
import shutil
import subprocess

import pytest

from conftest import value_of, wait_until


def lang_index(user):
    path = os.path.join(user.data_dir, "lang.ini")
    if not os.path.exists(path):
        return None
    m = re.search(r"(?mi)^LangIndex=(\d+)", open(path, encoding="utf-8", errors="replace").read())
    return int(m.group(1)) if m else None


def switch_language(app, user, texts, to, index):
    """Settings (named in the language shown, as its language list is), a language, OK."""
    app.click(app.find("push button", texts["settings"]))
    app.choose(app.find("combo box", texts["language"]), to["name"])
    app.find("push button", to["apply"])                # the window speaks it at once
    app.find("combo box", to["language"])               # and so does this dialog's reader
    app.click(app.find("push button", "OK"))
    wait_until(f"lang.ini to hold {to['name']}", lambda: lang_index(user) == index)
    app.find("push button", to["settings"])
    # Controls that show only a picture, and names made of a text and a number, follow too.
    app.find("push button", to["minimize"])
    app.find("push button", to["button5"])


ENGLISH = {"name": "English", "settings": "Settings", "language": "Language", "apply": "Apply",
           "minimize": "Minimize", "button5": "Button 5"}
GERMAN = {"name": "Deutsch", "settings": "Einstellungen", "language": "Sprache", "apply": "Übernehmen",
          "minimize": "Minimieren", "button5": "Taste 5"}


def test_german_and_back(app, user):
    switch_language(app, user, ENGLISH, GERMAN, 1)
    switch_language(app, user, GERMAN, ENGLISH, 0)
    assert not app.find_all("push button", "Übernehmen")


@pytest.fixture
def linked_program(user):
    """A program of a name of its own, started and ended by the test."""
    path = os.path.join(user.root, "e2elinked")
    shutil.copy(shutil.which("sleep"), path)
    procs = []

    def start():
        procs.append(subprocess.Popen([path, "60"]))
        return procs[-1]
    yield start
    for p in procs:
        p.kill()
        p.wait()


def set_link(app, program):
    app.click(app.find("push button", "Settings"))
    field = app.find("text", "Program that selects this profile")
    app.click(field)
    app.press("ctrl+a")
    app.type(program)
    app.click(app.find("push button", "OK"))
    wait_until("the dialog to close", lambda: not app.find_all("text", "Program that selects this profile"))


def shown_profile(app):
    return value_of(app.find("combo box", "Profile"))


def two_profiles(user):
    """Two profiles, the first current, before the window starts."""
    user.ctl("profiles", "create", "Game")
    first = next(pid for pid, name, _ in user.profiles() if name != "Game")
    user.ctl("profiles", "select", first)
    return next(name for pid, name, _ in user.profiles() if pid == first)


def linked_window(user):
    """The window with Game linked to the program and the first profile shown; returns the
    window and the first profile's name."""
    first = two_profiles(user)
    app = user.start()
    app.choose(app.find("combo box", "Profile"), "Game")
    set_link(app, "e2elinked")
    app.apply()
    wait_until("the link saved", lambda: user.profile("Game")["sound"] == "e2elinked")
    app.choose(app.find("combo box", "Profile"), first)
    wait_until(f"{first} shown", lambda: shown_profile(app) == first)
    return app, first


def test_program_link_selects_its_profile_while_it_runs(user, linked_program):
    app, _ = linked_window(user)
    linked_program()
    wait_until("Game selected by the running program", lambda: shown_profile(app) == "Game", 10)
    wait_until("Game saved as current", lambda: next(n for _, n, c in user.profiles() if c) == "Game")


def test_program_link_switches_back_when_the_program_ends(user, linked_program):
    app, first = linked_window(user)
    program = linked_program()
    wait_until("Game selected by the running program", lambda: shown_profile(app) == "Game", 10)
    program.kill()
    program.wait()
    wait_until(f"back on {first} once the program ended", lambda: shown_profile(app) == first, 10)
