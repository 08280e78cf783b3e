"""The macro editor: its context menu and its Insert menu chosen with the mouse, and a
recording that stays with the macro it started on."""

import os

from conftest import extents, has_state, value_of, wait_until


def open_editor(app):
    """Opens the editor from the main window; returns the macro list."""
    app.click(app.find("push button", "Macros"))
    return app.find("list", "Macros")


def macro_file(user, name):
    return os.path.join(user.data_dir, "Mac", name + ".mck")


def macro_names(user):
    return [line.split(" ", 1)[1] for line in user.ctl("macros", "list").stdout.splitlines() if " " in line]


def events(user, name):
    """[(key name, press, delay)] of a saved macro."""
    return [(e["name"], e["press"], e["delay_ms"]) for e in user.macro(name)["events"]]


def new_macro(app, user, tree, name):
    """Right-click on the empty part of the list, "New macro" with the mouse, a name, OK."""
    _, _, w, h = extents(tree)
    app.click(tree, button=3, at=(w // 2, h - 6))
    app.click(app.find("menu item", "New macro"))
    field = app.find("text", "Name of the macro:")
    app.click(field)
    app.type(name)
    app.click(app.find("push button", "OK", within=app.top_of(field)))
    wait_until(f"{name} saved in the data folder", lambda: os.path.exists(macro_file(user, name)))
    wait_until(f"{name} listed by quobelctl", lambda: name in macro_names(user))
    row = app.find("list item", name, within=tree)
    wait_until(f"{name} selected", lambda: has_state(row, "selected"))
    return row


def insert(app, item):
    """Chooses an entry of the Insert menu with the mouse."""
    app.click(app.find("push button", "Insert event"))
    app.click(app.find("menu item", item))


def test_new_macro_and_events_from_the_menus(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Burst")
    assert events(user, "Burst") == []

    # A key press asks for its key first.
    insert(app, "Insert key press")
    box = app.find("dialog|window", "Press a key")
    app.press("x")
    wait_until("X captured",
               lambda: value_of(app.find("text", "Press a key", within=box)) == "X")
    app.click(app.find("push button", "OK", within=box))
    app.find("list item", "X", within=app.find("list", "Events"))
    wait_until("the key press saved", lambda: events(user, "Burst")[:1] == [("X", True, 0)])

    # A delay asks for its length first.
    insert(app, "Insert delay")
    field = app.find("text", "Delay in milliseconds:")
    app.click(field)
    app.press("ctrl+a")
    app.type("250")
    app.click(app.find("push button", "OK", within=app.top_of(field)))
    app.find("list item", "250 ms", within=app.find("list", "Events"))
    wait_until("the delay saved", lambda: any(d == 250 for _, _, d in events(user, "Burst")))


def test_recording_stays_with_its_macro(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Other")
    first = new_macro(app, user, tree, "Taken")

    app.click(app.find("check box", "Start recording"))
    app.find("check box", "Stop recording")
    app.press("a")
    app.find("list item", "A", within=app.find("list", "Events"))

    # A click on the other macro while recording leaves the selection where it was.
    other = app.find("list item", "Other", within=tree)
    app.click(other)
    app.press("b")
    app.find("list item", "B", within=app.find("list", "Events"))
    assert has_state(first, "selected") and not has_state(other, "selected"), app.dump_tree(tree)

    app.click(app.find("check box", "Stop recording"))
    app.find("check box", "Start recording")
    wait_until("the recording saved into Taken",
               lambda: [(n, p) for n, p, _ in events(user, "Taken")] ==
               [("A", True), ("A", False), ("B", True), ("B", False)])
    assert events(user, "Other") == []
