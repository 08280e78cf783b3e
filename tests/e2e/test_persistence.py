"""Nothing the user set is lost: edits kept at close and at SIGTERM, and an apply to a
mouse that is not there says so."""

import json
import re
import signal

import pytest

from conftest import is_checked, value_of, wait_until
from test_mouse import blocks, button
from test_settings import set_link

DISABLED = "0x080000a2"


def close_with_exit_button(app):
    app.click(app.find("push button", "Exit"))


def close_with_alt_f4(app):
    # The window manager's close (openbox binds it to Alt+F4, as to its title bar's button).
    app.press("alt+F4")


@pytest.mark.parametrize("close", [close_with_exit_button, close_with_alt_f4],
                         ids=["exit button", "window manager"])
def test_edit_kept_when_the_window_closes_without_apply(user, close):
    app = user.start()
    app.choose(app.find("push button", "Button 5"), "Disabled")
    wait_until("button 5 disabled", lambda: value_of(app.find("push button", "Button 5")) == "Disabled")
    close(app)
    assert app.wait_exit() == 0

    p = user.profile()
    assert button(p, p["mouse"]["mode"], 5)["function"] == DISABLED, "pro.dct holds the edit"
    again = user.start()
    assert value_of(again.find("push button", "Button 5")) == "Disabled"


def test_program_link_kept_without_apply(user):
    app = user.start()
    set_link(app, "e2elinked")
    app.click(app.find("push button", "Exit"))
    assert app.wait_exit() == 0
    assert user.profile()["sound"] == "e2elinked"
    again = user.start()
    again.click(again.find("push button", "Settings"))
    assert value_of(again.find("text", "Program that selects this profile")) == "e2elinked"


def test_palette_ok_without_a_choice_keeps_the_colour(app, user):
    app.click(app.find("push button", "DPI"))
    swatch = app.find("push button", "DPI 3 Colour")
    colour = value_of(swatch)
    app.double_click(swatch)
    app.click(app.find("push button", "OK"))
    wait_until("the palette closed", app._only_main_window)
    assert value_of(app.find("push button", "DPI 3 Colour")) == colour
    app.apply()
    app.click(app.find("push button", "Exit"))
    assert app.wait_exit() == 0
    assert dpi_level(user.profile(), 3)["colour"] == colour


def dpi_level(profile, level):
    return next(lv for lv in profile["mouse"]["dpi"]["levels"] if lv["level"] == level)


def test_apply_now_slider_kept_after_sigterm(user):
    user.configure(ApplyNow=1)
    config = json.loads(user.ctl("config", "show", "--json").stdout)
    sensor = next(s for s in config["mouse"]["sensors"] if s["current"])
    highest = str(sensor["dpiSteps"][-1]["dpi"])

    app = user.start()
    at_start = blocks(user, "mouse")
    app.click(app.find("push button", "DPI"))
    app.click(app.find("radio button", "DPI 2"))
    wait_until("DPI 2 chosen", lambda: is_checked(app.find("radio button", "DPI 2")))
    app.click_at_fraction(app.find("slider", "DPI"), 0.99)
    wait_until(f"the DPI slider at {highest}", lambda: value_of(app.find("slider", "DPI")) == highest)

    def mouse_changed():
        now = blocks(user, "mouse")
        return now if now != at_start else None
    written = wait_until("the mouse to take the level at once", mouse_changed)
    changed = {name for name in written if written[name] != at_start.get(name)}

    app.proc.send_signal(signal.SIGTERM)
    assert app.wait_exit() == 0
    assert str(dpi_level(user.profile(), 2)["x"]) == highest, "the store holds what the mouse holds"

    # The next start shows it, and writes to a new mouse just what the first one held.
    again = user.start()
    again.click(again.find("push button", "DPI"))
    again.click(again.find("radio button", "DPI 2"))
    wait_until(f"DPI 2 at {highest}", lambda: value_of(again.find("slider", "DPI")) == highest)
    again.apply()
    now = blocks(user, "mouse")
    assert {name: now[name] for name in changed} == {name: written[name] for name in changed}


@pytest.mark.parametrize("go_with_no_dev,message", [
    (0, "No device found. Connect the device and try again."),
    (1, "Update settings failed!"),
])
def test_apply_to_an_unplugged_mouse_says_so(user, go_with_no_dev, message):
    user.configure(GoWithNoDev=go_with_no_dev)
    app = user.start()
    mouse = app.find("list item", "Mouse", within=app.find("list", "Devices"))
    assert value_of(mouse) == ""
    mark = app.log_mark()
    user.sim("unplug", "mouse")
    app.wait_log("Device MS OUT", after=mark)
    wait_until("the mouse marked in the device list", lambda: value_of(
        app.find("list item", "Mouse", within=app.find("list", "Devices"))) == "not connected")

    app.click(app.find("push button", "Apply"))
    # A skinned message window is named by its text; an error box holds it as a label.
    box = app.top_of(app.find("dialog|alert|label", rf"\s*{re.escape(message)}\s*", timeout=15))
    app.click(app.find("push button", "OK", within=box))
    wait_until("the message closed", app._only_main_window)
    assert value_of(app.find("list item", "Mouse", within=app.find("list", "Devices"))) == "not connected"
