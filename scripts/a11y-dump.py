#!/usr/bin/python3
"""Prints what a screen reader reads of quobel: the accessibility tree (AT-SPI) of each
window, one control a line, indented: role, "name", value, [states].

    scripts/a11y-dump.py [--summary] [--check]
        Dumps the quobel running on this session bus (its accessibility bus must be up
        and quobel started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).

    scripts/a11y-dump.py --run [BUILD_DIR] [--summary] [--check]
        Starts BUILD_DIR/bin/quobel --simulate (default build/) with a data folder of its
        own under a private Xvfb with a window manager (openbox), a private session bus
        (dbus-run-session) and the accessibility bus, brings up every window state with
        real pointer clicks and keys (xdotool) and dumps each: the main window with each
        device and each mouse section shown, the skinned menus, the macro editor and the
        dialogs.

--summary prints only the line per window state: controls, nameless ones, sliders and
those with a value. --check exits with 1 when an interactive control has no name or a
slider no value. Needs python3-pyatspi, at-spi2-core, dbus, xvfb, openbox, xdotool
(scripts/deps.sh installs them). Runs with the system's Python: pyatspi is a Debian
package.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

INTERACTIVE = {
    "push button", "toggle button", "check box", "radio button", "combo box", "slider", "spin button",
    "text", "entry", "password text", "menu item", "tree item", "list item", "page tab", "link",
    "check menu item", "radio menu item",
}
STATES = [
    ("checked", pyatspi.STATE_CHECKED), ("pressed", pyatspi.STATE_PRESSED), ("selected", pyatspi.STATE_SELECTED),
    ("focused", pyatspi.STATE_FOCUSED), ("expanded", pyatspi.STATE_EXPANDED),
    ("collapsed", pyatspi.STATE_COLLAPSED), ("focusable", pyatspi.STATE_FOCUSABLE),
]

args = [a for a in sys.argv[1:]]
SUMMARY = "--summary" in args
CHECK = "--check" in args
args = [a for a in args if a not in ("--summary", "--check")]
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def value_of(acc):
    try:
        v = acc.queryValue()
        return v.currentValue
    except NotImplementedError:
        return None
    except Exception:
        return None


def states_of(acc):
    s = acc.getState()
    out = [name for name, st in STATES if s.contains(st)]
    if not s.contains(pyatspi.STATE_ENABLED):
        out.append("disabled")
    return out


def showing(acc):
    s = acc.getState()
    return s.contains(pyatspi.STATE_SHOWING) or s.contains(pyatspi.STATE_VISIBLE)


def walk(acc, depth, lines, stats):
    """Appends the lines of acc and its showing children; counts the interactive ones."""
    try:
        role = acc.getRoleName()
        name = acc.name or ""
    except Exception:
        return
    value = value_of(acc)
    text_value = acc.description or ""
    states = states_of(acc)
    shown_value = ""
    if value is not None:
        shown_value = f" = {value:g}"
    elif text_value:
        shown_value = f" = {text_value}"
    lines.append(f"{'  ' * depth}{role} \"{name}\"{shown_value} [{' '.join(states)}]")
    if role in INTERACTIVE:
        stats["controls"] += 1
        if not name.strip():
            stats["nameless"] += 1
            stats["nameless_lines"].append(lines[-1].strip())
        if role == "slider":
            stats["sliders"] += 1
            if value is not None:
                stats["valued"] += 1
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is None or not showing(child):
            continue
        walk(child, depth + 1, lines, stats)


def find_app(timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name and app.name.lower().startswith("quobel"):
                return app
        time.sleep(0.2)
    return None


def windows(app):
    out = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and showing(w):
            out.append(w)
    return out


totals = {"states": 0, "nameless": 0, "sliders": 0, "valued": 0}


def dump(title, accs):
    stats = {"controls": 0, "nameless": 0, "sliders": 0, "valued": 0, "nameless_lines": []}
    lines = []
    for acc in accs:
        walk(acc, 0, lines, stats)
    totals["states"] += 1
    totals["nameless"] += stats["nameless"]
    totals["sliders"] += stats["sliders"]
    totals["valued"] += stats["valued"]
    print(f"== {title}: {stats['controls']} controls, {stats['nameless']} without a name, "
          f"{stats['sliders']} sliders, {stats['valued']} with a value")
    if not SUMMARY:
        print("\n".join(lines))
        print()
    for line in stats["nameless_lines"]:
        print(f"   nameless: {line}")


def finish():
    print(f"== total: {totals['states']} window states, {totals['nameless']} controls without a name, "
          f"{totals['sliders']} sliders, {totals['valued']} with a value")
    if CHECK and (totals["nameless"] or totals["valued"] != totals["sliders"]):
        sys.exit(1)


# ---- driving the window with real input -------------------------------------------------

def find(acc, role, name, depth=0):
    """The first showing descendant of acc with this role and name."""
    if acc is None or depth > 30:
        return None
    try:
        if acc.getRoleName() == role and acc.name == name and showing(acc):
            return acc
        for i in range(acc.childCount):
            hit = find(acc.getChildAtIndex(i), role, name, depth + 1)
            if hit is not None:
                return hit
    except Exception:
        return None
    return None


def click(acc, double=False):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy = x + w // 2, y + h // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(cx), str(cy)], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "--repeat", "2" if double else "1", "--delay", "80", "1"], check=True)
    time.sleep(0.4)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(0.4)


def wait_windows(app, count, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ws = windows(app)
        if len(ws) >= count:
            return ws
        time.sleep(0.1)
    return windows(app)


def wait_fewer(app, count, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if len(windows(app)) <= count:
            return True
        time.sleep(0.1)
    return False


MENU_ROLES = ("popup menu", "menu")


def open_menus(window):
    out = []
    try:
        for i in range(window.childCount):
            c = window.getChildAtIndex(i)
            if c is not None and c.getRoleName() in MENU_ROLES and showing(c):
                out.append(c)
    except Exception:
        pass
    return out


def opened_by(app, before, owner, action, timeout=15):
    """Runs action; returns what it opened: new windows, or the menus open over owner."""
    action()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ws = windows(app)
        if len(ws) > len(before):
            time.sleep(0.3)
            return [w for w in windows(app) if all(not w == b for b in before)] or ws[len(before):]
        menus = open_menus(owner)
        if menus:
            return menus
        time.sleep(0.1)
    return []


def close_opened(app, before, owner, close_key):
    key(close_key)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if len(windows(app)) <= len(before) and not open_menus(owner):
            return
        time.sleep(0.1)
    key("Escape")


def open_and_dump(app, main, title, role, name, double=False, close_key="Escape"):
    """Clicks a control of the main window, dumps what it opens, closes it."""
    control = find(main, role, name)
    if control is None:
        print(f"== {title}: no {role} \"{name}\" found")
        return
    before = windows(app)
    opened = opened_by(app, before, main, lambda: click(control, double))
    if not opened:
        print(f"== {title}: nothing opened")
        return
    dump(title, opened)
    close_opened(app, before, main, close_key)


def drive(app):
    main = wait_windows(app, 1)[0]
    time.sleep(1.0)
    # The windows the main window opens, while the mouse (the first device) is shown.
    open_and_dump(app, main, "profile list", "combo box", "Profile")
    open_and_dump(app, main, "profile menu", "push button", "Profile menu")
    open_and_dump(app, main, "macro editor", "push button", "Macros")
    open_and_dump(app, main, "settings dialog", "push button", "Settings")
    open_and_dump(app, main, "new profile prompt", "push button", "New profile")
    open_and_dump(app, main, "delete profile question", "push button", "Delete profile")
    devices = find(main, "list", "Devices")
    rows = []
    if devices is not None:
        rows = [devices.getChildAtIndex(i) for i in range(devices.childCount)]
        rows = [r for r in rows if r is not None and r.getRoleName() == "list item"]
    if not rows:
        dump("main window", [main])
    for row in rows:
        device = row.name
        click(row)
        time.sleep(0.5)
        if device in ("Mouse", "Maus"):
            open_and_dump(app, main, "menu of mouse button 1", "push button", "Button 1")
            for section in ("DPI", "Lighting", "Pointer", "Report rate"):
                header = find(main, "push button", section)
                if header is None:
                    continue
                click(header)
                time.sleep(0.4)
                dump(f"main window, {device}, {section}", [main])
                if section == "DPI":
                    open_and_dump(app, main, "DPI colour palette", "push button", "DPI 1 Colour", double=True)
                if section == "Lighting":
                    open_and_dump(app, main, "lighting effect list", "combo box", "Effect")
                    open_and_dump(app, main, "colour panel", "push button", "Colour 1", double=True)
        else:
            dump(f"main window, {device}", [main])
        if device in ("Keyboard", "Tastatur"):
            # A key opens its function picker in the key-function mode.
            mode = find(main, "check box", "Key functions") or find(main, "check box", "Tastenfunktionen")
            if mode is not None:
                click(mode)
                dump(f"main window, {device}, key functions", [main])
            keys = find(main, "grouping", device)
            first = keys.getChildAtIndex(0) if keys is not None and keys.childCount else None
            if first is not None:
                before = windows(app)
                opened = opened_by(app, before, main, lambda: click(first))
                if opened:
                    dump(f"key function dialog ({first.name})", opened)
                    close_opened(app, before, main, "Escape")
                else:
                    print(f"== key function dialog: nothing opened by {first.name}")


def run_inner(binary):
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    scratch = tempfile.mkdtemp(prefix="a11y-dump-")
    runtime = os.path.join(scratch, "run")
    os.mkdir(runtime, 0o700)
    data = os.path.join(scratch, "data")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", TMPDIR=runtime,
               XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    time.sleep(0.5)
    quobel = subprocess.Popen([binary, "--simulate", "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        app = find_app()
        if app is None:
            sys.exit("a11y-dump: quobel did not appear on the accessibility bus")
        drive(app)
    finally:
        quobel.terminate()
        try:
            quobel.wait(10)
        except subprocess.TimeoutExpired:
            quobel.kill()
        launcher.terminate()
        launcher.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    finish()


def run_outer(build):
    binary = os.path.join(ROOT if not os.path.isabs(build) else "", build, "bin", "quobel")
    if not os.access(binary, os.X_OK):
        sys.exit(f"a11y-dump: {binary} not built")
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-run-session"):
        if shutil.which(tool) is None:
            sys.exit(f"a11y-dump: {tool} is missing (scripts/deps.sh installs it)")
    display = f":{random.randint(400, 600)}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = None
    try:
        for _ in range(100):
            if subprocess.call(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL) == 0:
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=display)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        inner = [sys.executable, os.path.abspath(__file__), "--inner", binary]
        inner += [a for a in ("--summary", "--check") if a in sys.argv]
        code = subprocess.call(["dbus-run-session", "--"] + inner, env=env)
    finally:
        if wm is not None:
            wm.terminate()
            wm.wait()
        xvfb.terminate()
        xvfb.wait()
    sys.exit(code)


if args and args[0] == "--inner":
    run_inner(args[1])
elif args and args[0] == "--run":
    run_outer(args[1] if len(args) > 1 else "build")
else:
    app = find_app(timeout=5)
    if app is None:
        sys.exit("a11y-dump: no quobel on this accessibility bus")
    for w in windows(app):
        dump(w.name or w.getRoleName(), [w])
    finish()
