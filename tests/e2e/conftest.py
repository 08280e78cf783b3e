"""Journeys through the real quobel window.

One private desktop per pytest session: Xvfb, openbox, a session bus and the
accessibility bus. Every test starts its own `quobel --simulate` with a data folder,
TMPDIR and XDG_RUNTIME_DIR of its own, finds controls through AT-SPI by role and name,
acts with XTest pointer and key events, and reads what happened from quobelctl, the
simulated devices and the files.

The built programs are taken from QUOBEL_BIN_DIR (CTest sets it) or --bin-dir.
"""

import contextlib
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

import pytest

DEFAULT_TIMEOUT = 8.0
POLL = 0.05


def pytest_addoption(parser):
    parser.addoption("--bin-dir", default=os.environ.get("QUOBEL_BIN_DIR", ""),
                     help="folder of the built quobel and quobelctl (build/bin)")


def wait_until(what, cond, timeout=DEFAULT_TIMEOUT):
    """Polls cond() until it returns something true and returns that; fails with WHAT."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        Popups.pump()
        try:
            value = cond()
            if value:
                return value
        except Exception as e:  # a control that went away meanwhile, a command still failing
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{extra}")
        time.sleep(POLL)


class KnownFault(AssertionError):
    """The check of a journey that a known fault makes fail. A journey marked
    xfail(strict=True, raises=KnownFault) fails for any other reason (a control not found,
    the window not starting) and turns into a failure once the fault is mended."""


@contextlib.contextmanager
def known_fault():
    try:
        yield
    except AssertionError as e:
        raise KnownFault(str(e)) from None


class Popups:
    """Popup windows (the skinned menus) as the accessibility events announce them.

    An application's accessible children are its windows without the popups (Qt leaves
    them out); a screen reader learns of an open menu from the event that it shows. So do
    the journeys: every popup that showed is remembered and searched while it shows."""
    seen = []
    focus = {}          # pid -> the control that last gained the keyboard focus
    _listening = False

    @classmethod
    def listen(cls):
        if cls._listening:
            return
        import pyatspi

        def shown(event):
            try:
                if event.detail1 and event.source.getRoleName() in ("popup menu", "menu", "window"):
                    cls.seen.append(event.source)
            except Exception:
                pass

        def focused(event):
            try:
                if event.detail1:
                    cls.focus[event.source.get_process_id()] = event.source
            except Exception:
                pass
        pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
        cls._listening = True

    @classmethod
    def pump(cls):
        """Delivers the accessibility events that have arrived."""
        if not cls._listening:
            return
        from gi.repository import GLib
        ctx = GLib.MainContext.default()
        while ctx.iteration(False):
            pass

    @classmethod
    def of(cls, pid):
        """The popups of a process that show now."""
        import pyatspi
        cls.pump()
        out, keep = [], []
        for acc in cls.seen:
            try:
                showing = acc.getState().contains(pyatspi.STATE_SHOWING)
                if acc.get_process_id() == pid and showing:
                    out.append(acc)
                keep.append(acc)
            except Exception:
                continue  # gone
        cls.seen = keep[-50:]
        return out


def _read_line_from_fd(fd, timeout, what):
    """Reads one line that a child writes to the pipe fd (Xvfb -displayfd, dbus-daemon)."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError(f"{what} did not start")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(f"{what} ended before it started")
            data += chunk
    os.close(fd)
    return data.decode().strip()


def _private_dir(path):
    os.makedirs(path, exist_ok=True)
    os.chmod(path, 0o700)
    return path


class Desktop:
    """Xvfb, openbox, a session bus and the accessibility bus, private to this session."""

    def __init__(self, root):
        self.root = root
        self.procs = []
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "DBUS_", "WAYLAND_", "XDG_", "AT_SPI"))}
        self.env.pop("DISPLAY", None)
        self.env.pop("TMPDIR", None)
        self.env["HOME"] = _private_dir(os.path.join(root, "home"))
        self.env["XDG_RUNTIME_DIR"] = _private_dir(os.path.join(root, "run"))
        self.env["TMPDIR"] = self.env["XDG_RUNTIME_DIR"]
        self.env["GSETTINGS_BACKEND"] = "memory"
        self.env["NO_AT_BRIDGE"] = "0"

    def _spawn(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def start(self):
        r, w = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=(w,))
        os.close(w)
        self.env["DISPLAY"] = ":" + _read_line_from_fd(r, 20, "Xvfb")

        r, w = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={w}"], pass_fds=(w,))
        os.close(w)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line_from_fd(r, 20, "dbus-daemon")

        self._spawn(["openbox", "--sm-disable"])
        self._spawn([at_spi_bus_launcher(), "--launch-immediately"])

        # Everything below (Xlib, pyatspi) talks to this desktop.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[k] = self.env[k]
        from Xlib import display as xdisplay
        self.x = xdisplay.Display(self.env["DISPLAY"])
        wm_check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_until("openbox", lambda: self.x.screen().root.get_full_property(wm_check, 0), 20)
        Popups.listen()
        wait_until("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0, 20)

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()


def at_spi_bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    return shutil.which("at-spi-bus-launcher") or "at-spi-bus-launcher"


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    rep = outcome.get_result()
    setattr(item, "rep_" + rep.when, rep)


@pytest.fixture(scope="session")
def bin_dir(pytestconfig):
    path = pytestconfig.getoption("--bin-dir")
    if not path or not os.access(os.path.join(path, "quobel"), os.X_OK):
        pytest.fail("set QUOBEL_BIN_DIR or --bin-dir to the folder of the built quobel")
    return os.path.abspath(path)


@pytest.fixture(scope="session")
def session_root():
    root = tempfile.mkdtemp(prefix="qe2e-")
    yield root
    shutil.rmtree(root, ignore_errors=True)


@pytest.fixture(scope="session")
def desktop(session_root):
    d = Desktop(session_root)
    try:
        d.start()
        yield d
    finally:
        d.stop()


# The log on standard error; no read-back when a device arrives, so that a journey's
# before-and-after dumps see only what the journey itself wrote (the read-back has tests
# of its own).
BASE_OPTIONS = {"Debug": 1, "VerifyOnArrival": 0}


def make_program_dir(bin_dir, path, options):
    """A program folder of the build's files whose cfg.ini has the given [OPT] values."""
    os.makedirs(path)
    for name in os.listdir(bin_dir):
        if name != "cfg.ini":
            os.symlink(os.path.join(bin_dir, name), os.path.join(path, name))
    with open(os.path.join(bin_dir, "cfg.ini"), encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    for key, value in options.items():
        text, n = re.subn(rf"(?mi)^{key}=.*$", f"{key}={value}", text, count=1)
        if n == 0:
            text = re.sub(r"(?mi)^\[OPT\][^\n]*\n", lambda m: f"{m.group(0)}{key}={value}\n", text, count=1)
    with open(os.path.join(path, "cfg.ini"), "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(text)
    return path


@pytest.fixture(scope="session")
def program_dir(bin_dir, session_root):
    """The build's program folder with the log going to standard error (Debug=1)."""
    return make_program_dir(bin_dir, os.path.join(session_root, "prog"), BASE_OPTIONS)


_counter = [0]


@pytest.fixture
def user(desktop, program_dir, bin_dir, session_root, request):
    """A user of their own: data folder, TMPDIR and XDG_RUNTIME_DIR; starts quobel on demand."""
    _counter[0] += 1
    # Short: the sockets under it must fit a socket address (108 bytes).
    root = os.path.join(session_root, f"{_counter[0]:02d}")
    u = User(desktop, program_dir, bin_dir, root)
    yield u
    u.stop_all()
    rep = getattr(request.node, "rep_call", None)
    if rep is not None and rep.failed:
        # What the window logged, beside pytest's report of the failure.
        for w in u.windows:
            print(f"--- log of quobel {w.log_path} (last lines):\n{w.log()[-2500:]}")


@pytest.fixture
def app(user):
    """A running quobel window for this test."""
    return user.start()


# --- the user and their window -------------------------------------------------------------

class User:
    def __init__(self, desktop, program_dir, bin_dir, root):
        self.desktop = desktop
        self.x = desktop.x
        self.program_dir = program_dir
        self.bin_dir = bin_dir
        self.root = root
        self.data_dir = os.path.join(root, "data")
        os.makedirs(self.data_dir)
        run = _private_dir(os.path.join(root, "run"))
        self.env = dict(desktop.env)
        self.env.update({
            "TMPDIR": run, "XDG_RUNTIME_DIR": run,
            "HOME": _private_dir(os.path.join(root, "home")),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        self.windows = []

    # quobelctl over the same data folder and simulated devices as the window
    def ctl(self, *args, check=True):
        cmd = [os.path.join(self.bin_dir, "quobelctl"), "--simulate", "--program-dir",
               self.program_dir, "--data-dir", self.data_dir, *args]
        res = subprocess.run(cmd, env=self.env, capture_output=True, text=True, timeout=30)
        if check and res.returncode != 0:
            raise AssertionError(f"quobelctl {' '.join(args)} failed ({res.returncode}): {res.stderr}")
        return res

    def profiles(self):
        """[(id, name, current)] as `profiles list` prints them."""
        out = []
        for line in self.ctl("profiles", "list").stdout.splitlines():
            m = re.match(r"(0x[0-9a-fA-F]+)(\*?) (.*)$", line)
            if m:
                out.append((m.group(1), m.group(3), m.group(2) == "*"))
        return out

    def profile(self, which=None):
        """`profiles show --json` of a profile (id or name), the current one by default."""
        if which is None:
            which = next(pid for pid, _, cur in self.profiles() if cur)
        return json.loads(self.ctl("profiles", "show", which, "--json").stdout)

    def macro(self, name):
        return json.loads(self.ctl("macros", "show", name, "--json").stdout)

    def sim(self, *args):
        return self.ctl("sim", *args).stdout

    def dump(self, kind):
        """`sim dump KIND` as {block name: [bytes]} when it parses, else the raw text."""
        return self.sim("dump", kind)

    def configure(self, **options):
        """From now on this user's programs read a cfg.ini with these [OPT] values."""
        self.program_dir = make_program_dir(self.bin_dir, os.path.join(self.root, "prog"),
                                            {**BASE_OPTIONS, **options})

    def start(self, extra_args=(), wait=True):
        w = Window(self, extra_args)
        self.windows.append(w)
        if wait:
            w.wait_ready()
        return w

    def stop_all(self):
        for w in self.windows:
            w.kill()


class Window:
    """One quobel process and its accessible application."""

    def __init__(self, user, extra_args):
        self.user = user
        self.x = user.x
        n = len(user.windows)
        self.log_path = os.path.join(user.root, f"quobel-{n}.log")
        self.trace_path = os.path.join(user.root, f"quobel-{n}.trace")
        with open(self.log_path, "wb") as log, open(self.trace_path, "wb") as trace:
            self.proc = subprocess.Popen(
                [os.path.join(user.bin_dir, "quobel"), "--simulate", "--trace",
                 "--program-dir", user.program_dir, "--data-dir", user.data_dir, *extra_args],
                env=user.env, stdin=subprocess.DEVNULL, stdout=trace, stderr=log)
        self._app = None

    # --- process ---
    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def trace(self):
        with open(self.trace_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_log(self, text, timeout=DEFAULT_TIMEOUT, after=0):
        """Waits for a log line holding text, after `after` characters of the log."""
        return wait_until(f"log line {text!r}", lambda: text in self.log()[after:], timeout)

    def log_mark(self):
        return len(self.log())

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        wait_until("quobel to end", lambda: self.proc.poll() is not None, timeout)
        return self.proc.returncode

    def kill(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def wait_ready(self):
        try:
            self.wait_log("OnConfig 2", timeout=30)
        except AssertionError as e:
            raise AssertionError(f"{e}; quobel {'ended ' + str(self.proc.returncode) if self.proc.poll() is not None else 'runs'}"
                                 f"; its log:\n{self.log()[-3000:]}") from None
        self.application()
        self.frame()
        wait_until("the simulated devices' socket",
                   lambda: self.user.ctl("sim", "dump", "mouse", check=False).returncode == 0)
        return self

    # --- accessibility ---
    def application(self):
        if self._app is None:
            import pyatspi

            def find():
                assert self.proc.poll() is None, f"quobel ended: {self.log()[-2000:]}"
                desktop = pyatspi.Registry.getDesktop(0)
                for i in range(desktop.childCount):
                    a = desktop.getChildAtIndex(i)
                    try:
                        if a is not None and a.get_process_id() == self.proc.pid:
                            return a
                    except Exception:
                        pass
                return None
            self._app = wait_until("quobel in the accessibility tree", find, 20)
        return self._app

    def frame(self):
        """The main window: the first window of the application that shows."""
        return self.find(timeout=20)

    def find(self, role=None, name=None, timeout=DEFAULT_TIMEOUT, within=None, showing=True, value=None):
        """The first control (breadth first) whose role, name and value match; each is a
        regular expression matched whole ('push button', 'DPI 2', '#ff0000')."""
        what = f"{role or 'any role'} named {name!r}" + (f" holding {value!r}" if value else "")

        def search():
            return self._search(role, name, within, showing, True, value)
        try:
            return wait_until(what, search, timeout) if timeout else search()
        except AssertionError as e:
            raise AssertionError(f"{e}\n--- the window's controls:\n{self.dump_tree()}") from None

    def find_all(self, role=None, name=None, within=None, showing=True, value=None):
        return self._search(role, name, within, showing, False, value) or []

    def _search(self, role, name, within, showing, first, value=None):
        import pyatspi
        root = within or self.application()
        try:
            root.clear_cache()
        except Exception:
            pass
        found = []
        queue = [root]
        if within is None:
            # Open menus first: a journey that opened one means one of its items.
            for popup in Popups.of(self.proc.pid):
                if ((role is None or re.fullmatch(role, popup.getRoleName())) and
                        (name is None or re.fullmatch(name, popup.name or "")) and value is None):
                    if first:
                        return popup
                    found.append(popup)
                queue.insert(0, popup)
        while queue:
            acc = queue.pop(0)
            try:
                kids = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
            except Exception:
                continue
            for kid in kids:
                if kid is None:
                    continue
                try:
                    kid_role = kid.getRoleName()
                    wanted = role is None or re.fullmatch(role, kid_role)
                    # A control that is not wanted and holds no controls costs no more calls.
                    if not wanted and kid_role in LEAF_ROLES:
                        continue
                    if showing and not kid.getState().contains(pyatspi.STATE_SHOWING):
                        continue
                    if (wanted and (name is None or re.fullmatch(name, kid.name or "")) and
                            (value is None or re.fullmatch(value, value_of(kid)))):
                        if first:
                            return kid
                        found.append(kid)
                except Exception:
                    continue
                if kid_role not in LEAF_ROLES:
                    queue.append(kid)
        return found or None

    def dump_tree(self, root=None):
        """The accessible tree as text: role, name, value, states (for failure messages)."""
        import pyatspi
        lines = []

        def walk(acc, depth):
            try:
                if depth and not acc.getState().contains(pyatspi.STATE_SHOWING):
                    return
                states = [pyatspi.stateToString(s) for s in acc.getState().getStates()]
                value = value_of(acc)
                value = f" value={value!r}" if value else ""
                try:
                    x, y, w, h = extents(acc)
                except Exception:
                    x = y = w = h = 0
                lines.append(f"{'  ' * depth}{acc.getRoleName()} {acc.name!r}{value} "
                             f"[{x},{y} {w}x{h}] {','.join(s for s in states if s in SHOWN_STATES)}")
                for i in range(acc.childCount):
                    walk(acc.getChildAtIndex(i), depth + 1)
            except Exception as e:
                lines.append(f"{'  ' * depth}<gone: {e}>")
        walk(root or self.application(), 0)
        return "\n".join(lines)

    # --- real input through the X server ---
    def click(self, acc, button=1, at=None):
        """Moves the pointer to the middle of the control (or to `at`, relative to its
        top-left corner) and presses and releases the button there."""
        x, y, w, h = wait_until(f"{acc.name!r} on the screen", lambda: _on_screen(acc))
        px, py = (x + w // 2, y + h // 2) if at is None else (x + at[0], y + at[1])
        pointer_click(self.x, px, py, button)

    def hover(self, acc):
        """Moves the pointer onto the middle of the control without pressing."""
        x, y, w, h = wait_until(f"{acc.name!r} on the screen", lambda: _on_screen(acc))
        pointer_move(self.x, x + w // 2, y + h // 2)

    def double_click(self, acc):
        x, y, w, h = wait_until(f"{acc.name!r} on the screen", lambda: _on_screen(acc))
        pointer_click(self.x, x + w // 2, y + h // 2, count=2)

    def click_at_fraction(self, acc, fx, fy=0.5):
        """Clicks at a fraction of the control's width and height (a slider's track)."""
        x, y, w, h = wait_until(f"{acc.name!r} on the screen", lambda: _on_screen(acc))
        pointer_click(self.x, x + min(w - 1, int(w * fx)), y + min(h - 1, int(h * fy)))

    def choose(self, control, item, role="menu item"):
        """Opens a menu or list button with a click and clicks one of its items."""
        self.click(control)
        self.click(self.find(role, item))

    def pick_colour_in_panel(self, red, green, blue):
        """In the open colour panel: types red, green and blue into its fields, then OK."""
        panel = self.top_of(self.find("text", ".*"))
        fields = sorted(self.find_all("text", within=panel), key=lambda f: extents(f)[1])
        assert len(fields) == 3, self.dump_tree(panel)
        for field, number in zip(fields, (red, green, blue)):
            self.click(field)
            self.press("ctrl+a")
            self.type(str(number))
        self.click(self.find("push button", "OK", within=panel))

    def apply(self):
        """Clicks Apply and waits until the progress window has come and gone."""
        mark = len(self.trace())
        self.click(self.find("push button", "Apply"))
        wait_until("the apply to reach the device", lambda: "SET " in self.trace()[mark:], 15)
        wait_until("the progress window to close", self._only_main_window, 15)

    def _only_main_window(self):
        import pyatspi
        app = self.application()
        app.clear_cache()
        shown = 0
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            try:
                if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
                    shown += 1
            except Exception:
                pass
        return shown <= 1

    def top_of(self, acc):
        """The window (dialog, menu) a control belongs to."""
        app = self.application()
        while True:
            parent = acc.parent
            if parent is None or parent == app or parent.getRoleName() == "application":
                return acc
            acc = parent

    def focused(self):
        """The control that has the keyboard focus, as the focus events tell (a screen
        reader follows the same events); [] before the first."""
        import pyatspi
        Popups.pump()
        acc = Popups.focus.get(self.proc.pid)
        try:
            return [acc] if acc is not None and acc.getState().contains(pyatspi.STATE_FOCUSED) else []
        except Exception:
            return []

    def move_focus(self, key, role, name, exclude_role=None, limit=60):
        """Presses key (Tab, Down, Right...) until a control of that role and name has the
        focus; returns it."""
        def hit():
            for a in self.focused():
                r = a.getRoleName()
                if re.fullmatch(role, r) and re.fullmatch(name, a.name or "") and \
                        not (exclude_role and re.fullmatch(exclude_role, r)):
                    return a
            return None
        for _ in range(limit):
            try:
                return wait_until("the focus", hit, 0.25)
            except AssertionError:
                self.press(key)
        raise AssertionError(f"{key} never reached {role} {name!r}; focus on: "
                             f"{[(a.getRoleName(), a.name) for a in self.focused()]}")

    def tab_to(self, role, name, exclude_role=None, limit=60):
        return self.move_focus("Tab", role, name, exclude_role, limit)

    def press(self, *keys):
        for combo in keys:
            key_combo(self.x, combo)

    def type(self, text):
        for ch in text:
            key_combo(self.x, ch)


def value_of(acc):
    """What a control holds as text: a slider's number, else its text value (AT-SPI carries
    those as the description)."""
    try:
        v = acc.queryValue().currentValue
        return str(int(v)) if float(v).is_integer() else str(v)
    except Exception:
        pass
    if acc.getRoleName() in ("text", "entry", "password text"):
        try:
            return acc.queryText().getText(0, -1)
        except Exception:
            pass
    return acc.description or ""


TREE_ITEM = "tree item|list item|table row|table cell"

# Roles whose controls hold no further controls to search.
LEAF_ROLES = {"push button", "radio button", "check box", "slider", "text", "menu item", "image",
              "tree item", "list item", "table cell", "label", "combo box", "toggle button"}


def has_state(acc, name):
    """Whether a control has an AT-SPI state, by its name ('selected', 'expandable')."""
    import pyatspi
    return acc.getState().contains(getattr(pyatspi, "STATE_" + name.upper()))


def is_focused(acc):
    import pyatspi
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def is_checked(acc):
    import pyatspi
    return acc.getState().contains(pyatspi.STATE_CHECKED)


SHOWN_STATES = {"focused", "checked", "selected", "pressed", "sensitive", "focusable", "editable",
                "expanded"}


def extents(acc):
    import pyatspi
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def _on_screen(acc):
    x, y, w, h = extents(acc)
    return (x, y, w, h) if w > 0 and h > 0 and x >= 0 and y >= 0 else None


def pointer_click(xd, px, py, button=1, count=1):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(xd, X.MotionNotify, x=px, y=py)
    xd.sync()
    time.sleep(0.05)  # the window sees the pointer arrive (enter and hover) before the press
    for _ in range(count):
        xtest.fake_input(xd, X.ButtonPress, button)
        xd.sync()
        time.sleep(0.03)
        xtest.fake_input(xd, X.ButtonRelease, button)
        xd.sync()
        time.sleep(0.05)


def pointer_move(xd, px, py):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(xd, X.MotionNotify, x=px, y=py)
    xd.sync()


_KEY_ALIASES = {
    "ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "enter": "Return", "esc": "Escape",
    "tab": "Tab", "space": "space", "up": "Up", "down": "Down", "left": "Left", "right": "Right",
    "backspace": "BackSpace", "del": "Delete", "home": "Home", "end": "End",
    " ": "space", "-": "minus", ".": "period", "/": "slash", "#": "numbersign", "_": "underscore",
}


def _keycode(xd, name):
    from Xlib import XK
    keysym = XK.string_to_keysym(_KEY_ALIASES.get(name.lower(), _KEY_ALIASES.get(name, name)))
    if not keysym and len(name) == 1:
        keysym = ord(name)
    code = xd.keysym_to_keycode(keysym)
    if not code:
        raise ValueError(f"no key for {name!r}")
    shifted = len(name) == 1 and (name.isupper() or name in "_#!\"$%&*()+:<>?@^{|}~")
    return code, shifted


def key_combo(xd, combo):
    """Presses 'ctrl+shift+a', 'Tab', 'F5', 'a' and releases in reverse order."""
    from Xlib import X
    from Xlib.ext import xtest
    parts = [combo] if combo in ("+",) else combo.split("+")
    codes = []
    for p in parts:
        code, shifted = _keycode(xd, p)
        if shifted:
            codes.append(_keycode(xd, "shift")[0])
        codes.append(code)
    for c in codes:
        xtest.fake_input(xd, X.KeyPress, c)
        xd.sync()
    time.sleep(0.02)
    for c in reversed(codes):
        xtest.fake_input(xd, X.KeyRelease, c)
        xd.sync()
    time.sleep(0.02)


# --- the X server's view of the windows --------------------------------------------------

def _client_windows(xd, pid):
    """Top-level client windows of a process (found through _NET_WM_PID, under the frames
    openbox puts around them)."""
    from Xlib import X
    pid_atom = xd.intern_atom("_NET_WM_PID")
    out = []
    queue = [xd.screen().root]
    while queue:
        w = queue.pop()
        try:
            prop = w.get_full_property(pid_atom, X.AnyPropertyType)
            if prop and prop.value and prop.value[0] == pid:
                out.append(w)
                continue
            queue.extend(w.query_tree().children)
        except Exception:
            continue
    return out


def x_windows_shown(xd, pid):
    """The viewable top-level windows of a process."""
    from Xlib import X
    out = []
    for w in _client_windows(xd, pid):
        try:
            if w.get_attributes().map_state == X.IsViewable:
                out.append(w)
        except Exception:
            continue
    return out


def x_window_of(xd, pid):
    """The largest viewable top-level window of a process, or None."""
    from Xlib import X
    best, area = None, 0
    for w in _client_windows(xd, pid):
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            g = w.get_geometry()
            if g.width * g.height > area:
                best, area = w, g.width * g.height
        except Exception:
            continue
    return best


def wm_state(xd, win):
    """ICCCM WM_STATE of a client window: 1 normal, 3 iconic, 0 withdrawn."""
    atom = xd.intern_atom("WM_STATE")
    prop = win.get_full_property(atom, atom)
    return prop.value[0] if prop and prop.value else 0


def active_window(xd):
    """The client window the window manager says is active (_NET_ACTIVE_WINDOW)."""
    from Xlib import X
    prop = xd.screen().root.get_full_property(xd.intern_atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
    if not prop or not prop.value or not prop.value[0]:
        return None
    return xd.create_resource_object("window", prop.value[0])
