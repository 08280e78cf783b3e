"""The mouse-button menu: functions that live in its sub-menus, chosen with the mouse."""

import pytest

from conftest import has_state, value_of, wait_until
from test_mouse import blocks, button, saved


@pytest.mark.parametrize("entry,function,code", [
    ("DPI", "DPI cycle", "0x080000aa"),
    ("Media", "Volume up", "0x04000026"),
])
def test_sub_menu_function_chosen_with_the_mouse(app, user, entry, function, code):
    before = blocks(user, "mouse")
    app.click(app.find("push button", "Button 4"))
    parent = app.find("menu item", entry)
    assert has_state(parent, "expandable"), f"{entry} opens a sub-menu"
    app.hover(parent)
    app.click(app.find("menu item", function))
    wait_until(f"button 4 to show {function}",
               lambda: value_of(app.find("push button", "Button 4")) == function)
    wait_until("every menu closed", lambda: not app.find_all("menu item"))
    app.apply()
    saved(user, f"button 4 as {function}",
          lambda p: button(p, p["mouse"]["mode"], 4)["function"] == code)
    assert blocks(user, "mouse") != before, "the mouse was told"


def test_fire_key_menu_of_its_dialog_chosen_with_the_mouse(app, user):
    """The fire key's dialog is skinned: its key menu is a menu of a dialog."""
    app.choose(app.find("push button", "Button 4"), "Fire key")
    box = app.top_of(app.find("push button", "Fire key"))
    app.choose(app.find("push button", "Fire key", within=box), "Right click")
    wait_until("the dialog to show Right click",
               lambda: value_of(app.find("push button", "Fire key", within=box)) == "Right click")
    app.click(app.find("push button", "OK", within=box))
    wait_until("button 4 to show the fire key",
               lambda: value_of(app.find("push button", "Button 4")) == "Fire key - Right click")
    app.apply()
    saved(user, "button 4 firing right clicks",
          lambda p: button(p, p["mouse"]["mode"], 4)["caption"] == "Fire key - Right click")
