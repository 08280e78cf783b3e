"""The keyboard and pad pages: key functions, the Fn layer, effects and per-key colours."""

import json


from conftest import value_of, is_checked, has_state, wait_until, TREE_ITEM

BOX = "check box|radio button"


def saved(user, what, pick, timeout=10):
    return wait_until(f"the saved profile to show {what}", lambda: pick(user.profile()), timeout)


def select_device(app, caption):
    app.click(app.find(TREE_ITEM, caption))
    wait_until(f"{caption} selected", lambda: has_state(app.find(TREE_ITEM, caption), "selected"))


def key_slot(user, vk):
    """The 0-based slot of the key whose factory function is the plain key vk."""
    config = json.loads(user.ctl("config", "show", "--json").stdout)
    for key in config["keyboard"]["keys"]:
        if key.get("vk") == vk and not key.get("modifier"):
            return key["slot"] - 1
    raise AssertionError(f"no key {vk} in the configuration")


def changed(profile, slot):
    return next((k for k in profile["keyboard"]["changed_keys"] if k["slot"] == slot), None)


def pick_media(app, function):
    """In the open key function picker: the Media category, one of its functions, OK."""
    media = app.find("radio button|push button|check box", "Media")
    picker = app.top_of(media)
    app.click(media)
    app.choose(app.find("combo box", within=picker), function)
    app.click(app.find("push button", "OK", within=picker))
    wait_until("the picker to close", lambda: not app.find_all("radio button|push button|check box", "Media"))


def test_key_and_fn_layer_functions(app, user):
    f5, f6 = key_slot(user, "0x74"), key_slot(user, "0x75")
    select_device(app, "Keyboard")
    app.click(app.find(BOX, "Key functions"))
    wait_until("key function mode", lambda: is_checked(app.find(BOX, "Key functions")))

    app.click(app.find("push button", "Key F5"))
    pick_media(app, "Mute")
    wait_until("F5 shows Mute", lambda: value_of(app.find("push button", "Key F5")) == "Mute")

    app.click(app.find("push button", "Key Fn"))         # holds the Fn layer
    app.click(app.find("push button", "Key F6"))
    pick_media(app, "Volume up")
    wait_until("F6 shows Volume up in the Fn layer",
               lambda: value_of(app.find("push button", "Key F6")) == "Volume up")
    app.apply()

    p = saved(user, "F5 muting and Fn+F6 raising the volume",
              lambda p: p if changed(p, f5) and changed(p, f6) else None)
    assert changed(p, f5)["function"] == "0x04000028", changed(p, f5)
    assert changed(p, f6)["fn_function"] == "0x04000026", changed(p, f6)
    assert changed(p, f6)["function"] == changed(p, f6)["default"], "F6 itself keeps its key"


def test_keyboard_effect(app, user):
    select_device(app, "Keyboard")
    app.choose(app.find("combo box", "Effect"), "Wave")
    speed = app.find("slider", "Speed")
    app.click_at_fraction(speed, 0.99)
    top = wait_until("the top speed", lambda: int(value_of(app.find("slider", "Speed"))) > 1 and
                     value_of(app.find("slider", "Speed")))
    app.apply()
    light = saved(user, "the wave effect",
                  lambda p: p["keyboard"]["lighting"] if p["keyboard"]["lighting"]["effect"] == 1 else None)
    assert light["settings"]["speed"] == int(top), light


def lit_keys(profile, group):
    return {g["group"]: g["lit_keys"] for g in profile["keyboard"]["colour_groups"]}.get(group)


def test_per_key_colours_in_a_group(app, user):
    select_device(app, "Keyboard")
    app.choose(app.find("combo box", "Effect"), "Per-key colours")
    app.choose(app.find("combo box", "Key colour group"), "Group 2")
    wait_until("group 2 shown", lambda: "Group 2" in value_of(app.find("combo box", "Key colour group")))

    # Fill every key with orange, typed into the colour panel's red, green and blue fields.
    app.click(app.find("push button", "Fill all keys"))
    app.pick_colour_in_panel(255, 128, 0)
    wait_until("Q lit orange", lambda: value_of(app.find("push button", "Key Q")) == "#ff8000")
    app.apply()
    filled = saved(user, "group 2 filled", lambda p: p["keyboard"]["colour_group"] == 1 and lit_keys(p, 1))
    assert filled > 50

    # A click on a lit key puts it out; the other groups keep their colours.
    app.click(app.find("push button", "Key Q"))
    wait_until("Q dark", lambda: value_of(app.find("push button", "Key Q")) == "")
    app.apply()
    saved(user, "Q dark in group 2", lambda p: lit_keys(p, 1) == filled - 1)


def test_pad_lighting(app, user):
    select_device(app, "Mouse pad")
    app.choose(app.find("combo box", "Effect"), "Breathing")
    app.click_at_fraction(app.find("slider", "Speed"), 0.01)
    wait_until("speed 1", lambda: value_of(app.find("slider", "Speed")) == "1")
    before = user.dump("pad")
    app.apply()
    light = saved(user, "the pad breathing",
                  lambda p: p["pad"]["lighting"] if p["pad"]["lighting"]["effect"] == 4 else None)
    assert light["settings"]["speed"] == 1, light
    assert user.dump("pad") != before


def test_pad_lighting_keeps_one_colour(app):
    select_device(app, "Mouse pad")
    swatches = app.find_all("push button", r"Colour \d")
    assert swatches, app.dump_tree()
    for swatch in swatches:
        if is_checked(swatch):
            app.click(swatch)
    wait_until("one colour still checked",
               lambda: any(is_checked(s) for s in app.find_all("push button", r"Colour \d")), 3)


def test_keyboard_alone_sets_a_key_function(app, user):
    """Select the keyboard, give a key a function and apply, with keys only."""
    f5 = key_slot(user, "0x74")
    app.move_focus("shift+Tab", ".*", "Devices", exclude_role=TREE_ITEM)   # back from the first control
    app.press("Down")
    wait_until("keyboard selected", lambda: has_state(app.find(TREE_ITEM, "Keyboard"), "selected"))
    app.tab_to(BOX, "Key functions")
    app.press("space")
    wait_until("key function mode", lambda: is_checked(app.find(BOX, "Key functions")))
    app.tab_to(".*", "Keyboard|Key .*", exclude_role=TREE_ITEM)
    app.move_focus("Right", "push button", "Key F5", limit=30)
    app.press("Return")
    app.tab_to(BOX + "|push button", "Media")
    app.press("space")
    app.tab_to("combo box", ".*")
    app.press("space")
    app.find("menu item", "Mute")
    app.move_focus("Down", "menu item", "Mute", limit=15)
    app.press("Return")
    app.tab_to("push button", "OK")
    app.press("Return")
    wait_until("F5 shows Mute", lambda: value_of(app.find("push button", "Key F5")) == "Mute")
    app.tab_to("push button", "Apply")
    app.press("Return")
    saved(user, "F5 muting", lambda p: (changed(p, f5) or {}).get("function") == "0x04000028")

