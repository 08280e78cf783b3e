"""Starting and ending the program: exit, a second start, a restart."""


from conftest import value_of, wait_until, x_window_of, wm_state, active_window

NORMAL, ICONIC = 1, 3


def test_exit_button_ends_the_program_with_driver_exit(app):
    app.click(app.find("push button", "Exit"))
    assert app.wait_exit() == 0
    assert app.log().rstrip().splitlines()[-1].endswith("Driver exit")


def test_second_start_raises_the_first_window(user):
    first = user.start()
    win = wait_until("the window on the X server", lambda: x_window_of(first.x, first.proc.pid))
    first.click(first.find("push button", "Minimi[sz]e"))
    wait_until("the window minimised", lambda: wm_state(first.x, win) == ICONIC)

    mark = first.log_mark()
    second = user.start(wait=False)
    assert second.wait_exit(15) == 0
    first.wait_log("OnConfig", after=mark)
    wait_until("the first window shown again", lambda: wm_state(first.x, win) == NORMAL)
    wait_until("the first window active", lambda: getattr(active_window(first.x), "id", None) == win.id)
    assert first.proc.poll() is None


def test_restart_shows_everything_that_was_applied(user):
    app = user.start()
    app.choose(app.find("push button", "Button 5"), "Disabled")
    app.click(app.find("push button", "Report rate"))
    app.choose(app.find("combo box", "Report rate"), "500 ?Hz")
    app.click(app.find("push button", "Lighting"))
    app.choose(app.find("combo box", "Effect"), "Breathing")
    app.apply()
    app.click(app.find("push button", "Exit"))
    assert app.wait_exit() == 0
    saved = user.profile()

    again = user.start()
    assert value_of(again.find("push button", "Button 5")) == "Disabled"
    again.click(again.find("push button", "Report rate"))
    assert "500" in value_of(again.find("combo box", "Report rate"))
    again.click(again.find("push button", "Lighting"))
    assert value_of(again.find("combo box", "Effect")) == "Breathing"
    assert user.profile() == saved
