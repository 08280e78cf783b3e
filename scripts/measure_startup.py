#!/usr/bin/env python3
"""Start-up of the window over the simulated devices under Xvfb: from starting the
process to its first frame on the screen, warm (a first run fills the caches and the
data folder and is not counted), with the time at each start-up step.

    scripts/measure_startup.py [BUILD_DIR] [RUNS]     (default: build-release, 10)

Build BUILD_DIR as Release for figures worth comparing. The program marks its steps
on standard error when QUOBEL_STARTUP_TRACE is set; the marks and this script both
read the monotonic clock.

Each mark also carries the CPU time the process had used (all its threads), and at the
first frame the script reads how long the main thread waited for a core
(/proc/PID/schedstat): on a machine shared with other work the wait tells how much of
the start-up was the load, and the CPU time changes far less with the load than the
time to the first frame.
"""

import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def now_us():
    return time.monotonic_ns() // 1000


def start_xvfb():
    display = f":{random.randint(200, 400)}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if subprocess.call(["xwininfo", "-display", display, "-root"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL) == 0:
            return xvfb, display
        time.sleep(0.05)
    xvfb.kill()
    sys.exit("measure_startup: Xvfb did not start")


def main_thread_wait_ms(pid):
    """How long the main thread of pid has waited on a run queue so far, in ms."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[1]) / 1e6


def shared_libraries(pid):
    """The shared libraries mapped into process pid."""
    libs = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 6 and ".so" in os.path.basename(parts[5]):
                libs.add(parts[5])
    return libs


def start_window(command, display, runtime, platform="xcb"):
    """Starts a program that writes the start-up marks; returns (process, start in us)."""
    # TMPDIR: the single-instance socket of this run only; another quobel of this user
    # would otherwise be activated instead.
    env = dict(os.environ, DISPLAY=display or "", QT_QPA_PLATFORM=platform, QUOBEL_STARTUP_TRACE="1",
               XDG_RUNTIME_DIR=runtime, TMPDIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    t0 = now_us()
    p = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return p, t0


def read_marks(p, t0, at_first_frame=None):
    """The marks of p up to its first frame: {step: (ms since the start, CPU ms used)}.
    at_first_frame(pid) runs as soon as the first-frame mark is read."""
    marks = {}
    deadline = time.monotonic() + 30
    for line in p.stderr:
        parts = line.split()
        if len(parts) == 4 and parts[0] == "quobel-startup":
            marks[parts[1]] = ((int(parts[2]) - t0) / 1000.0, int(parts[3]) / 1000.0)
            if parts[1] == "first-frame":
                if at_first_frame:
                    at_first_frame(p.pid)
                break
        if time.monotonic() > deadline:
            break
    return marks


def stop_window(p):
    # Ended the way a session ends it; the next start takes over the single-instance socket.
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    if p.stderr:
        p.stderr.close()


def one_run(binary, display, data, runtime):
    p, t0 = start_window([binary, "--simulate", "--data-dir", data], display, runtime)
    wait = []
    marks = read_marks(p, t0, lambda pid: wait.append(main_thread_wait_ms(pid)))
    stop_window(p)
    return marks, wait[0] if wait else 0.0


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    binary = os.path.join(root, build, "bin", "quobel")
    if not os.access(binary, os.X_OK):
        sys.exit(f"measure_startup: {binary} not built")
    xvfb, display = start_xvfb()
    data = tempfile.mkdtemp(prefix="quobel-startup-")
    runtime = tempfile.mkdtemp(prefix="quobel-runtime-")
    try:
        one_run(binary, display, data, runtime)  # warm-up: caches, fresh profiles
        results = []
        waits = []
        for i in range(runs):
            m, wait = one_run(binary, display, data, runtime)
            if "first-frame" not in m:
                sys.exit(f"measure_startup: run {i + 1} showed no frame (marks: {sorted(m)})")
            results.append(m)
            waits.append(wait)
            print(f"run {i + 1:2d}: start to first frame {m['first-frame'][0]:7.1f} ms "
                  f"(CPU {m['first-frame'][1]:6.1f} ms, main thread waited for a core {wait:6.1f} ms)")

        def summary(what, values):
            print(f"{what}: median {statistics.median(values):.1f} ms, "
                  f"min {min(values):.1f} ms, max {max(values):.1f} ms")

        summary(f"start to first frame over {runs} warm runs", [m["first-frame"][0] for m in results])
        summary("CPU time used to the first frame", [m["first-frame"][1] for m in results])
        summary("time the main thread waited for a core to the first frame", waits)
        print("median time and CPU time from the process start to each step (ms):")
        steps = sorted(results[0], key=lambda s: results[0][s][0])
        prev = (0.0, 0.0)
        for s in steps:
            t = tuple(statistics.median(m[s][k] for m in results if s in m) for k in (0, 1))
            print(f"  {s:16s} {t[0]:7.1f}  (+{t[0] - prev[0]:6.1f})   CPU {t[1]:6.1f}  (+{t[1] - prev[1]:6.1f})")
            prev = t
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
