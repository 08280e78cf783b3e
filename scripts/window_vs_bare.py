#!/usr/bin/env python3
"""quobel beside a bare Qt Widgets window of the same size that paints once
(bench/bare_window), under Xvfb, started in alternating runs so that both see the
same load; each figure is printed as quobel's value, the bare window's and their ratio
(median and range of the per-pair ratios):

- start to the first frame on the screen, and the CPU time used until then;
- the shared libraries mapped at the first frame;
- resident memory one second after the first frame (the pages and sections not in the
  first frame are built when they are first shown);
- idle CPU over IDLE_S seconds (default 10): the shipped configuration (the default
  mouse lighting animates), and with nothing animating (the default mouse effect made
  the static colour in a copy of the program folder), as a share of one core;
- Apply's click to the window back against the waits the mouse's protocol makes
  before its closing pause (bench/apply_click).

The machine's load (/proc/loadavg) is printed before and after.

    scripts/window_vs_bare.py [BUILD_DIR] [RUNS]     (default: build-release, 5)

BUILD_DIR is a Release build with -DQUOBEL_BENCH=ON (for bare_window and apply_click).
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_startup import read_marks, root, shared_libraries, start_window, start_xvfb, stop_window  # noqa: E402

IDLE_S = float(os.environ.get("IDLE_S", "10"))


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def main_picture(bindir):
    """The main window's background of the selected skin (what sets quobel's size)."""
    skins = os.path.join(bindir, "skins")
    for dirpath, _, files in sorted(os.walk(skins)):
        if "main_nr.png" in files:
            return os.path.join(dirpath, "main_nr.png")
    sys.exit("window_vs_bare: no main_nr.png in the skins")


def still_program_folder(bindir, folder):
    """A program folder beside the build's whose default mouse effect is the static colour."""
    for name in os.listdir(bindir):
        if name != "cfg.ini":
            os.symlink(os.path.join(bindir, name), os.path.join(folder, name))
    out = []
    in_ms = False
    with open(os.path.join(bindir, "cfg.ini"), encoding="utf-8", errors="surrogateescape") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                in_ms = line.startswith("[MS]")
            if in_ms and line.startswith("LedParam="):
                continue
            out.append(line)
            if line.startswith("[MS]"):
                out.append("LedParam=1,2,85,0")
    with open(os.path.join(folder, "cfg.ini"), "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("\n".join(out) + "\n")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run(command, display, runtime, idle_s=0.0):
    """One start: first frame, CPU to it, libraries at it, RSS 1 s later, idle CPU."""
    p, t0 = start_window(command, display, runtime)
    libs = []
    marks = read_marks(p, t0, lambda pid: libs.append(len(shared_libraries(pid))))
    if "first-frame" not in marks:
        stop_window(p)
        sys.exit(f"window_vs_bare: {command[0]} showed no frame")
    time.sleep(1.0)
    result = {"frame": marks["first-frame"][0], "cpu": marks["first-frame"][1], "libs": libs[0],
              "rss": rss_kb(p.pid) / 1024.0}
    if idle_s > 0:
        c0 = cpu_ticks(p.pid)
        time.sleep(idle_s)
        result["idle"] = 100.0 * (cpu_ticks(p.pid) - c0) / os.sysconf("SC_CLK_TCK") / idle_s
    stop_window(p)
    return result


def spread(values):
    return f"median {statistics.median(values):8.2f}  range {min(values):8.2f} .. {max(values):8.2f}"


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    bindir = os.path.join(root, build, "bin")
    quobel = os.path.join(bindir, "quobel")
    bare = os.path.join(root, build, "bench", "bare_window")
    click = os.path.join(root, build, "bench", "apply_click")
    for b in (quobel, bare, click):
        if not os.access(b, os.X_OK):
            sys.exit(f"window_vs_bare: {b} not built (a Release build with -DQUOBEL_BENCH=ON)")
    w, h = png_size(main_picture(bindir))
    print(f"load before: {load()}   window {w} x {h}, {runs} alternating runs")

    xvfb, display = start_xvfb()
    scratch = tempfile.mkdtemp(prefix="quobel-vs-bare-")
    runtime = os.path.join(scratch, "run")
    data = os.path.join(scratch, "data")
    still_data = os.path.join(scratch, "still-data")
    still = os.path.join(scratch, "still-program")
    for d in (runtime, data, still_data, still):
        os.makedirs(d, mode=0o700)
    still_program_folder(bindir, still)
    shipped_cmd = [quobel, "--simulate", "--data-dir", data]
    still_cmd = [quobel, "--simulate", "--program-dir", still, "--data-dir", still_data]
    bare_cmd = [bare, str(w), str(h)]
    try:
        for cmd in (shipped_cmd, still_cmd, bare_cmd):  # warm-up: caches, fresh profiles
            run(cmd, display, runtime)
        q, b = [], []
        for i in range(runs):
            # Alternating order: neither program always starts on the heels of the other.
            if i % 2 == 0:
                q.append(run(shipped_cmd, display, runtime))
                b.append(run(bare_cmd, display, runtime))
            else:
                b.append(run(bare_cmd, display, runtime))
                q.append(run(shipped_cmd, display, runtime))
        print(f"{'figure':28s} {'quobel':>10s} {'bare':>10s}   ratio quobel / bare")
        for key, name in (("frame", "start to first frame (ms)"), ("cpu", "CPU to first frame (ms)"),
                          ("libs", "libraries at first frame"), ("rss", "resident memory (MB)")):
            ratios = [x[key] / y[key] for x, y in zip(q, b)]
            print(f"{name:28s} {statistics.median(x[key] for x in q):10.1f} "
                  f"{statistics.median(y[key] for y in b):10.1f}   {spread(ratios)}")

        idle_runs = max(1, runs // 2)
        idle = {"shipped": [], "static": [], "bare": []}
        for i in range(idle_runs):
            order = [("shipped", shipped_cmd), ("static", still_cmd), ("bare", bare_cmd)]
            if i % 2:
                order.reverse()
            for name, cmd in order:
                idle[name].append(run(cmd, display, runtime, IDLE_S)["idle"])
        print(f"idle CPU over {IDLE_S:.0f} s, % of one core, {idle_runs} runs each:")
        for name in ("shipped", "static", "bare"):
            print(f"  {name:8s} {spread(idle[name])}")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([click, str(max(5, runs))], env=env, capture_output=True, text=True)
    print(out.stdout.strip())
    if out.returncode != 0:
        print(f"apply_click failed: {out.stderr.strip()}")
    print(f"load after: {load()}")


if __name__ == "__main__":
    main()
