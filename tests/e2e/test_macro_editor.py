"""The macro editor: its context menu and its Insert menu chosen with the mouse (new,
rename, delete, export and import of a macro), and a recording that stays with the macro
it started on."""

import os
import re

import pytest

from conftest import KnownFault, extents, has_state, known_fault, value_of, wait_until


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


def list_menu(app, tree, item):
    """Right-click on the empty part of the macro list, then a left click on a menu item."""
    _, _, w, h = extents(tree)
    app.click(tree, button=3, at=(w // 2, h - 6))
    app.click(app.find("menu item", item))


def macro_menu(app, tree, name, item):
    """Right-click on a macro of the list, then a left click on an item of its menu."""
    app.click(app.find("list item", name, within=tree), button=3)
    app.click(app.find("menu item", item))


def fill_prompt(app, prompt, text):
    """Types TEXT into the open prompt (replacing what it holds), OK; waits until it closed."""
    field = app.find("text", prompt)
    app.click(field)
    app.press("ctrl+a")
    app.type(text)
    app.click(app.find("push button", "OK", within=app.top_of(field)))
    wait_until("the prompt closed", lambda: not app.find_all("text", prompt))


def new_macro(app, user, tree, name):
    """Right-click on the empty part of the list, "New macro" with the mouse, a name, OK."""
    list_menu(app, tree, "New macro")
    fill_prompt(app, "Name of the macro:", name)
    wait_until(f"{name} saved in the data folder", lambda: os.path.exists(macro_file(user, name)))
    wait_until(f"{name} listed by quobelctl", lambda: name in macro_names(user))
    row = app.find("list item", name, within=tree)
    wait_until(f"{name} selected", lambda: has_state(row, "selected"))
    return row


def holds_keyboard(box):
    """Waits until a box that just opened has the keyboard (keys pressed before go elsewhere)."""
    wait_until(f"{box.name!r} to hold the keyboard", lambda: has_state(box, "active") or has_state(box, "focused"))


def capture_key(app, key, shown):
    """In the open key box: presses a key, waits until the box shows it, OK."""
    box = app.find("dialog|window", "Press a key")
    holds_keyboard(box)
    app.press(key)
    wait_until(f"{shown} captured", lambda: value_of(app.find("text", "Press a key", within=box)) == shown)
    app.click(app.find("push button", "OK", within=box))
    wait_until("the key box closed", lambda: not app.find_all("dialog|window", "Press a key"))


def no_events_shown(app):
    wait_until("the event list empty", lambda: not app.find_all("list item", within=app.find("list", "Events")))


def insert(app, item):
    """Chooses an entry of the Insert menu with the mouse."""
    app.click(app.find("push button", "Insert event"))
    app.click(app.find("menu item", item))


def insert_delay(app, typed):
    """Insert menu → "Insert delay", the length typed into its prompt, OK."""
    insert(app, "Insert delay")
    fill_prompt(app, "Delay in milliseconds:", typed)


def test_new_macro_and_events_from_the_menus(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Burst")
    assert events(user, "Burst") == []

    # A key press asks for its key first.
    insert(app, "Insert key press")
    capture_key(app, "x", "X")
    app.find("list item", "X", within=app.find("list", "Events"))
    wait_until("the key press saved", lambda: events(user, "Burst") == [("X", True, 0)])

    # A delay asks for its length; it is kept as the pause after the press.
    insert_delay(app, "250")
    app.find("list item", "250 ms", within=app.find("list", "Events"))
    wait_until("the delay saved", lambda: events(user, "Burst") == [("X", True, 250)])

    # A cancelled "New group" from the macro's own menu leaves the macro and its events:
    # the next insert adds to them instead of saving an emptied list.
    macro_menu(app, tree, "Burst", "New group")
    field = app.find("text", "Name of the group:")
    app.click(app.find("push button", "Cancel", within=app.top_of(field)))
    wait_until("the name box closed", lambda: not app.find_all("text", "Name of the group:"))
    insert(app, "Insert key release")
    capture_key(app, "x", "X")
    wait_until("the release saved after the press",
               lambda: events(user, "Burst") == [("X", True, 250), ("X", False, 0)])


def start_recording(app):
    app.click(app.find("check box", "Start recording"))
    app.find("check box", "Stop recording")


def stop_recording(app):
    app.click(app.find("check box", "Stop recording"))
    app.find("check box", "Start recording")


def test_recording_stays_with_its_macro(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Other")
    first = new_macro(app, user, tree, "Taken")

    start_recording(app)
    app.press("a")
    app.find("list item", "A", within=app.find("list", "Events"))

    # A click on the other macro while recording leaves the selection where it was.
    other = app.find("list item", "Other", within=tree)
    app.click(other)
    app.press("b")
    app.find("list item", "B", within=app.find("list", "Events"))
    assert has_state(first, "selected") and not has_state(other, "selected"), app.dump_tree(tree)

    stop_recording(app)
    wait_until("the recording saved into Taken",
               lambda: [(n, p) for n, p, _ in events(user, "Taken")] ==
               [("A", True), ("A", False), ("B", True), ("B", False)])
    assert events(user, "Other") == []


def test_enter_in_the_refusal_box_is_not_recorded(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Taken")
    start_recording(app)
    app.press("a")
    app.find("list item", "A", within=app.find("list", "Events"))

    # An edit while recording is refused; Enter closes the message.
    app.click(app.find("push button", "Insert event"))
    refused = app.find("dialog|alert", "Recording is running. Stop recording first.")
    holds_keyboard(refused)
    app.press("Return")
    wait_until("the message closed",
               lambda: not app.find_all("dialog|alert", "Recording is running. Stop recording first."))
    stop_recording(app)
    wait_until("the recording saved", lambda: user.macro("Taken")["events"])
    assert [(n, p) for n, p, _ in events(user, "Taken")] == [("A", True), ("A", False)]


def test_arrow_keys_captured_and_large_delay(app, user):
    tree = open_editor(app)
    first = new_macro(app, user, tree, "One")
    second = new_macro(app, user, tree, "Two")

    # Up in the key box is the key, not a move to the macro above.
    insert(app, "Insert key press")
    capture_key(app, "Up", "Up")
    wait_until("Up saved into Two", lambda: [(n, p) for n, p, _ in events(user, "Two")] == [("Up", True)])
    assert has_state(second, "selected") and not has_state(first, "selected"), app.dump_tree(tree)
    assert events(user, "One") == []

    # A delay too large for the box is the largest one, not the smallest.
    insert_delay(app, "99999999999")
    delay = wait_until("the delay saved", lambda: events(user, "Two")[0][2])
    assert delay > 1000, events(user, "Two")   # the ceiling (25627 ms here), not 1 ms

    # A click on the empty part of the list shows no macro.
    _, _, w, h = extents(tree)
    app.click(tree, at=(w // 2, h - 6))
    wait_until("no macro selected", lambda: not has_state(second, "selected"))
    no_events_shown(app)


def answer_box(app, text):
    """Clicks OK in the message box that shows TEXT and waits until it has closed."""
    box = app.find("dialog|alert", re.escape(text))
    app.click(app.find("push button", "OK", within=box))
    wait_until("the message closed", lambda: not app.find_all("dialog|alert", re.escape(text)))


def add_key(app, user, name, key, shown):
    insert(app, "Insert key press")
    capture_key(app, key, shown)
    wait_until(f"{shown} saved into {name}", lambda: events(user, name))


def test_rename_a_macro_and_refused_rename(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Other")
    new_macro(app, user, tree, "Old")
    add_key(app, user, "Old", "q", "Q")
    before = events(user, "Old")

    macro_menu(app, tree, "Old", "Rename")
    fill_prompt(app, "Name of the macro:", "Fresh")
    wait_until("the file renamed", lambda: os.path.exists(macro_file(user, "Fresh"))
               and not os.path.exists(macro_file(user, "Old")))
    wait_until("quobelctl lists the new name", lambda: sorted(macro_names(user)) == ["Fresh", "Other"])
    app.find("list item", "Fresh", within=tree)
    assert not app.find_all("list item", "Old", within=tree), app.dump_tree(tree)
    assert events(user, "Fresh") == before

    # A name another macro has is refused; both stay as they were.
    macro_menu(app, tree, "Fresh", "Rename")
    fill_prompt(app, "Name of the macro:", "Other")
    answer_box(app, "This name is already used here. Choose another name.")
    assert sorted(macro_names(user)) == ["Fresh", "Other"]
    assert events(user, "Fresh") == before and events(user, "Other") == []
    assert os.path.exists(macro_file(user, "Fresh")) and os.path.exists(macro_file(user, "Other"))
    assert sorted(r.name for r in app.find_all("list item", within=tree)) == ["Fresh", "Other"]


def delete_row(app, tree, name):
    """Right-click on a macro or group → Delete, OK in the question."""
    macro_menu(app, tree, name, "Delete")
    answer_box(app, "Delete the selected item? This cannot be undone.")


def delete_macro(app, user, tree, name):
    """Deletes a macro from its menu; waits until the file and the row are gone."""
    delete_row(app, tree, name)
    wait_until(f"{name} deleted", lambda: not os.path.exists(macro_file(user, name)))
    wait_until(f"{name} gone from the list", lambda: not app.find_all("list item", name, within=tree))


def test_delete_a_macro(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Keep")
    new_macro(app, user, tree, "Gone")
    add_key(app, user, "Gone", "g", "G")

    delete_macro(app, user, tree, "Gone")
    wait_until("quobelctl no longer lists it", lambda: macro_names(user) == ["Keep"])
    app.find("list item", "Keep", within=tree)
    no_events_shown(app)


FILE_FIELD = "File name:|Directory:"


def file_dialog(app, path, accept):
    """In the open file dialog (its button reads ACCEPT): the path typed into its file name
    field, then Enter. Not a click on the button: the field's completion list, open over
    the dialog once the typed name exists, takes the first click for itself."""
    field = app.find("text", FILE_FIELD)
    box = app.top_of(field)
    app.find("push button", accept, within=box)
    app.click(field)
    app.press("ctrl+a")
    app.type(path)
    wait_until("the path typed", lambda: value_of(field) == path)
    app.press("Return")
    wait_until("the file dialog closed", lambda: not app.find_all("text", FILE_FIELD))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def import_macro(app, tree, path):
    """Right-click on the empty part of the list → "Import macro…", the file chosen."""
    list_menu(app, tree, "Import macro…")
    file_dialog(app, path, "Open")


def export_folder(user):
    """A folder of the test's own for exported files."""
    out = os.path.join(user.root, "out")
    os.makedirs(out)
    return out


def test_export_then_import_a_macro(app, user):
    tree = open_editor(app)
    new_macro(app, user, tree, "Trip")
    add_key(app, user, "Trip", "t", "T")
    insert_delay(app, "120")
    wait_until("the delay saved", lambda: events(user, "Trip")[0][2] == 120)
    saved = events(user, "Trip")

    target = os.path.join(export_folder(user), "Trip.mck")
    macro_menu(app, tree, "Trip", "Export macro…")
    file_dialog(app, target, "Save")
    stored = read_bytes(macro_file(user, "Trip"))
    wait_until("the exported file", lambda: os.path.exists(target) and read_bytes(target) == stored)

    # The macro is still there: an import under its name is refused and changes nothing.
    import_macro(app, tree, target)
    answer_box(app, "This name is already used here. Choose another name.")
    assert macro_names(user) == ["Trip"] and events(user, "Trip") == saved
    assert len(app.find_all("list item", within=tree)) == 1, app.dump_tree(tree)

    delete_macro(app, user, tree, "Trip")
    assert macro_names(user) == []

    import_macro(app, tree, target)
    wait_until("Trip back in the data folder", lambda: os.path.exists(macro_file(user, "Trip")))
    wait_until("Trip listed by quobelctl", lambda: macro_names(user) == ["Trip"])
    app.find("list item", "Trip", within=tree)
    assert events(user, "Trip") == saved


def test_export_then_import_a_group(app, user):
    tree = open_editor(app)
    list_menu(app, tree, "New group")
    fill_prompt(app, "Name of the group:", "Set")
    macro_menu(app, tree, "Set", "New macro")
    fill_prompt(app, "Name of the macro:", "Inner")
    inner = macro_file(user, "Set/Inner")
    wait_until("Inner saved inside the group's folder", lambda: os.path.exists(inner))
    add_key(app, user, "Set/Inner", "i", "I")
    saved = events(user, "Set/Inner")

    out = export_folder(user)
    macro_menu(app, tree, "Set", "Export group…")
    file_dialog(app, out, "Choose")
    exported = os.path.join(out, "Set", "Inner.mck")
    wait_until("the exported group", lambda: os.path.exists(exported) and read_bytes(exported) == read_bytes(inner))

    delete_row(app, tree, "Set")
    wait_until("the group's folder deleted", lambda: not os.path.exists(os.path.dirname(inner)))
    wait_until("quobelctl lists no macro", lambda: macro_names(user) == [])
    wait_until("the group gone from the list", lambda: not app.find_all("list item", within=tree))
    no_events_shown(app)

    list_menu(app, tree, "Import group…")
    file_dialog(app, os.path.join(out, "Set"), "Choose")
    wait_until("the group back in the data folder", lambda: os.path.exists(inner))
    wait_until("quobelctl lists the macro in the group", lambda: macro_names(user) == ["Set/Inner"])
    app.find("list item", "Set", within=tree)
    assert events(user, "Set/Inner") == saved
