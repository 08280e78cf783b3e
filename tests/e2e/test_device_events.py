"""Devices coming and going, and the mouse's own DPI and mode buttons."""


from conftest import is_checked, wait_until, x_windows_shown


def blocks(user, kind):
    return user.dump(kind).splitlines()[1:]


def test_unplugged_mouse_is_found_again_and_takes_an_apply(app, user):
    mark = app.log_mark()
    user.sim("unplug", "mouse")
    app.wait_log("Device MS OUT", after=mark)
    app.wait_log("CDrv5307::ClearHandle", after=mark)

    mark = app.log_mark()
    user.sim("plug", "mouse")
    app.wait_log("Device MS IN", after=mark)
    app.wait_log("g_nCurMode=", after=mark)          # open again, its state read

    # The mouse found again takes what the page changed.
    app.click(app.find("push button", "DPI"))
    app.click(app.find("radio button", "DPI 1"))
    wait_until("DPI 1 focused", lambda: is_checked(app.find("radio button", "DPI 1")))
    before = blocks(user, "mouse")
    app.click_at_fraction(app.find("slider", "DPI"), 0.01)
    app.apply()
    wait_until("the mouse to hold the new level", lambda: blocks(user, "mouse") != before)
    level = wait_until("DPI 1 saved at the lowest step",
                       lambda: next((lv for lv in user.profile()["mouse"]["dpi"]["levels"]
                                     if lv["level"] == 1 and lv["x"] < 800), None))
    assert level["on"]


def test_dpi_button_report_shows_popup_level_and_mode(app, user):
    assert is_checked(app.find("radio button", "Mode 1"))
    mark, traced = app.log_mark(), len(app.trace())
    user.sim("notify", "mouse", "02", "03", "00", "00")    # mode 2, third DPI level
    app.wait_log("OnDeviceBehavior  Buffer= 2 3 0 0", after=mark)

    # The popup: a window of its own that comes and goes by itself.
    wait_until("the popup on the screen", lambda: len(x_windows_shown(app.x, app.proc.pid)) >= 2, 5)
    app.wait_log("popup: DPI-3", after=mark)
    wait_until("mode 2 shown", lambda: is_checked(app.find("radio button", "Mode 2")))
    app.click(app.find("push button", "DPI"))
    wait_until("level 3 focused", lambda: is_checked(app.find("radio button", "DPI 3")))
    # Only shown: nothing is written back to the mouse.
    assert "SET mouse" not in app.trace()[traced:]
    app.wait_log("SwitchMode: nMode=1, bApply=0", after=mark)
