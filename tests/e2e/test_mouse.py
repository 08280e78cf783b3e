"""The mouse pages: buttons, DPI levels, report rate, lighting and key modes."""

import json
import re


from conftest import value_of, is_checked, has_state, wait_until


def button(profile, mode, number):
    return profile["mouse"]["modes"][mode - 1]["buttons"][number - 1]


def saved(user, what, pick, timeout=10):
    """Waits until the saved current profile satisfies pick (which returns the part of it
    to check, or something false) and returns that part."""
    return wait_until(f"the saved profile to show {what}", lambda: pick(user.profile()), timeout)


def blocks(user, kind):
    """The blocks the simulated device holds, {name: hex bytes}."""
    out = {}
    for line in user.dump(kind).splitlines()[1:]:
        name, _, data = line.partition(":")
        out[name] = data.strip()
    return out


def choose_key_combination(app, number, *steps):
    """Opens the key capture of a mouse button, runs the steps in it and presses OK."""
    app.choose(app.find("push button", f"Button {number}"), "Key combination")
    box = app.find("dialog|window", "Press a key or key combination")
    for step in steps:
        step(box)
    app.click(app.find("push button", "OK", within=box))
    wait_until("the key capture to close", lambda: not app.find_all("dialog|window", "Press a key.*"))


def captured(app, box):
    return value_of(app.find("text", "Press a key or key combination", within=box))


def assert_saved_ctrl_k(user, before):
    b4 = saved(user, "button 4 as Ctrl+K",
               lambda p: button(p, p["mouse"]["mode"], 4)
               if button(p, p["mouse"]["mode"], 4)["function"] == "0x020000a1" else None)
    assert int(b4["modifiers"], 16) == 0x01, b4   # left Ctrl
    assert b4["key"] == "0x4b", b4                # K
    assert blocks(user, "mouse") != before


def test_button_becomes_ctrl_k_with_the_ctrl_box(app, user):
    """The shipped capture (ComboRec=1) takes modifiers from its boxes, not from held keys."""
    before = blocks(user, "mouse")

    def type_k(box):
        app.press("ctrl+k")
        wait_until("K captured (a held Ctrl is left to the boxes)", lambda: captured(app, box) == "K")

    def tick_ctrl(box):
        app.click(app.find("check box", "Ctrl", within=box))
        wait_until("the Ctrl box ticked", lambda: is_checked(app.find("check box", "Ctrl", within=box)))
    choose_key_combination(app, 4, type_k, tick_ctrl)
    wait_until("button 4 to show Ctrl + K", lambda: value_of(app.find("push button", "Button 4")) == "Ctrl + K")
    app.apply()
    assert_saved_ctrl_k(user, before)


def test_button_becomes_ctrl_k_with_ctrl_held(user):
    """Without the boxes (ComboRec=0) the capture takes the Ctrl the user holds."""
    user.configure(ComboRec=0)
    app = user.start()
    before = blocks(user, "mouse")

    def hold_ctrl_press_k(box):
        app.press("ctrl+k")
        wait_until("Ctrl + K captured", lambda: captured(app, box) == "Ctrl + K")
        assert not app.find_all("check box", "Ctrl", within=box)
    choose_key_combination(app, 4, hold_ctrl_press_k)
    wait_until("button 4 to show Ctrl + K", lambda: value_of(app.find("push button", "Button 4")) == "Ctrl + K")
    app.apply()
    assert_saved_ctrl_k(user, before)


def test_dpi_level_gets_a_value_and_a_colour(app, user):
    config = json.loads(user.ctl("config", "show", "--json").stdout)
    sensor = next(s for s in config["mouse"]["sensors"] if s["current"])
    highest = sensor["dpiSteps"][-1]["dpi"]

    app.click(app.find("push button", "DPI"))
    row = app.find("radio button", "DPI 2")
    app.click(row)
    wait_until("DPI 2 focused", lambda: is_checked(app.find("radio button", "DPI 2")))
    app.click_at_fraction(app.find("slider", "DPI"), 0.99)
    wait_until(f"the DPI slider at {highest}", lambda: value_of(app.find("slider", "DPI")) == str(highest))

    app.double_click(app.find("push button", "DPI 2 Colour"))
    app.click(app.find("push button", r"Colour \d+", value="#00ff00"))
    app.click(app.find("push button", "OK"))
    wait_until("DPI 2 shows green",
               lambda: value_of(app.find("push button", "DPI 2 Colour")) == "#00ff00")
    app.apply()

    level = saved(user, f"DPI 2 at {highest} in green",
                  lambda p: next((lv for lv in p["mouse"]["dpi"]["levels"] if lv["level"] == 2
                                  and lv["x"] == highest and lv["colour"] == "#00ff00"), None))
    assert level["y"] == highest and level["on"], level


def test_report_rate_of_the_current_mode(app, user):
    app.click(app.find("push button", "Report rate"))
    rate = app.find("combo box", "Report rate")
    app.choose(rate, "500 ?Hz")
    wait_until("the list to show 500", lambda: "500" in value_of(app.find("combo box", "Report rate")))
    app.apply()
    saved(user, "500 Hz in the current mode",
          lambda p: p["mouse"]["modes"][p["mouse"]["mode"] - 1]["rate"] == "500 Hz")


def test_mouse_lighting_effect_brightness_and_colour(app, user):
    app.click(app.find("push button", "Lighting"))
    app.choose(app.find("combo box", "Effect"), "Static")
    app.click_at_fraction(app.find("slider", "Brightness"), 0.99)
    wait_until("full brightness", lambda: value_of(app.find("slider", "Brightness")) == str(0x100))

    # The colour panel: red, green and blue typed into its fields.
    app.double_click(app.find("push button", "Colour 1"))
    app.pick_colour_in_panel(255, 128, 0)
    wait_until("colour 1 orange", lambda: value_of(app.find("push button", "Colour 1")) == "#ff8000")
    app.apply()

    light = saved(user, "the static effect",
                  lambda p: p["mouse"]["lighting"] if p["mouse"]["lighting"]["effect"] == 1 else None)
    assert light["settings"]["brightness"] == 0x100, light
    assert light["settings"]["colours"][0] == "#ff8000", light


def test_key_mode_2_gets_its_own_button_function(app, user):
    mark = len(app.trace())
    app.click(app.find("radio button", "Mode 2"))
    wait_until("mode 2 checked", lambda: is_checked(app.find("radio button", "Mode 2")))
    app.wait_log("SwitchMode: nMode=1, bApply=1")
    wait_until("the mouse told of the mode", lambda: "SET mouse" in app.trace()[mark:])

    app.choose(app.find("push button", "Button 5"), "Disabled")
    wait_until("button 5 disabled", lambda: value_of(app.find("push button", "Button 5")) == "Disabled")
    app.apply()
    p = saved(user, "mode 2 with button 5 disabled",
              lambda p: p if p["mouse"]["mode"] == 2 and button(p, 2, 5)["function"] == "0x080000a2" else None)
    assert button(p, 1, 5)["function"] != "0x080000a2", "mode 1 keeps its button 5"


# Entries that open a dialog of their own (their journeys are elsewhere) or a sub-menu.
OPENS_MORE = {"Key combination", "Macro", "Fire key"}


def test_every_plain_function_of_the_button_menu_can_be_chosen(app):
    app.click(app.find("push button", "Button 5"))
    app.find("menu item")
    entries = [(m.name, has_state(m, "expandable"))
               for m in app.find_all("menu item")]
    app.press("Escape")
    plain = [name for name, sub in entries if not sub and name not in OPENS_MORE]
    assert len(plain) >= 5, entries
    refused = []
    for name in plain:
        before = value_of(app.find("push button", "Button 5"))
        app.choose(app.find("push button", "Button 5"), re.escape(name))
        try:
            wait_until(f"button 5 to take {name}",
                       lambda: value_of(app.find("push button", "Button 5")) != before or name == before, 3)
        except AssertionError:
            refused.append(name)
        if not app._only_main_window():
            refused.append(name)
        if refused:
            break
    assert not refused, f"entries offered but refused: {refused}"


def test_mouse_lighting_keeps_one_colour(app):
    app.click(app.find("push button", "Lighting"))
    app.choose(app.find("combo box", "Effect"), "Flash")      # two of the seven colours show
    swatches = app.find_all("push button", r"Colour \d")
    assert len(swatches) == 2, app.dump_tree()
    for swatch in swatches:
        if is_checked(swatch):
            app.click(swatch)
    wait_until("the first colour unchecked", lambda: not is_checked(app.find("push button", "Colour 1")))
    assert is_checked(app.find("push button", "Colour 2")), "the last colour stays"
