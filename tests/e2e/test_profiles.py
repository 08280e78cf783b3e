"""Profiles: add, rename, switch (the pages follow), export, delete, import."""

import os


from conftest import value_of, wait_until


def names(user):
    return [name for _, name, _ in user.profiles()]


def current(user):
    return next(name for _, name, cur in user.profiles() if cur)


def answer_text_box(app, text):
    """Types into the skinned text box that asks for a name and presses its OK."""
    box = app.find("text", ".*", within=app.top_of(app.find("push button", "OK")))
    app.click(box)
    app.press("ctrl+a")
    app.type(text)
    app.click(app.find("push button", "OK"))


def answer_file_dialog(app, path):
    """Types a full path into the file dialog's name field and accepts."""
    field = app.find("text", "File name:?|.*name.*")
    app.click(field)
    app.press("ctrl+a")
    app.type(path)
    app.press("Return")
    wait_until("the file dialog to close", lambda: not app.find_all("text", "File name:?|.*name.*"))


def profile_shown(app):
    return value_of(app.find("combo box", "Profile"))


def button5(app):
    return value_of(app.find("push button", "Button 5"))


def test_profile_add_rename_switch_export_delete_import(app, user, tmp_path):
    first = current(user)
    default_button5 = button5(app)

    # Add: a new profile becomes current and is saved at once.
    app.click(app.find("push button", "New profile"))
    answer_text_box(app, "Raid")
    wait_until("the combo to show Raid", lambda: profile_shown(app) == "Raid")
    wait_until("Raid saved as current", lambda: current(user) == "Raid")

    # The pages edit the current profile; switching shows each profile's own settings.
    app.choose(app.find("push button", "Button 5"), "Disabled")
    wait_until("button 5 disabled", lambda: button5(app) == "Disabled")
    app.choose(app.find("combo box", "Profile"), first)
    wait_until(f"the combo to show {first}", lambda: profile_shown(app) == first)
    wait_until("the first profile's button 5", lambda: button5(app) == default_button5)
    app.choose(app.find("combo box", "Profile"), "Raid")
    wait_until("Raid's button 5", lambda: button5(app) == "Disabled")

    # Rename.
    app.choose(app.find("push button", "Profile menu"), "Rename")
    answer_text_box(app, "Night")
    wait_until("the combo to show Night", lambda: profile_shown(app) == "Night")
    wait_until("Night saved", lambda: "Night" in names(user) and "Raid" not in names(user))

    # Export.
    backup = str(tmp_path / "night.bk")
    app.choose(app.find("push button", "Profile menu"), "Export profile.*")
    answer_file_dialog(app, backup)
    wait_until("the backup written", lambda: os.path.exists(backup) and os.path.getsize(backup) == 40100)

    # Delete asks first; the first profile of the list becomes current.
    app.click(app.find("push button", "Delete profile"))
    app.click(app.find("push button", "OK"))
    wait_until("Night gone", lambda: "Night" not in names(user))
    wait_until(f"the combo to show {names(user)[0]}", lambda: profile_shown(app) == names(user)[0])

    # Import: a new profile named after the file, with the settings it was exported with.
    app.choose(app.find("push button", "Profile menu"), "Import profile.*")
    answer_file_dialog(app, backup)
    wait_until("the imported profile current", lambda: current(user) == "night")
    wait_until("the combo to show night", lambda: profile_shown(app) == "night")
    assert button5(app) == "Disabled"
    imported = user.profile("night")
    mode = imported["mouse"]["mode"]
    assert imported["mouse"]["modes"][mode - 1]["buttons"][4]["function"] == "0x080000a2"
