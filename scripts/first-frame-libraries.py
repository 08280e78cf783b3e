#!/usr/bin/env python3
"""The window's first frame comes without the libraries it does not need for it: Qt
Multimedia is loaded with the sound module, when the first sound plays, and GIO with
the first use of the desktop's pointer settings. Starts the window offscreen over the
simulated devices and looks at what is mapped at its first frame; exit 1 when either
is there, 0 otherwise.

    scripts/first-frame-libraries.py BUILD_DIR
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_startup import read_marks, shared_libraries, start_window, stop_window  # noqa: E402

binary = os.path.join(sys.argv[1], "bin", "quobel")
scratch = tempfile.mkdtemp(prefix="quobel-libs-")
runtime = os.path.join(scratch, "run")
data = os.path.join(scratch, "data")
os.makedirs(runtime, mode=0o700)
os.makedirs(data)
try:
    p, t0 = start_window([binary, "--simulate", "--data-dir", data], None, runtime, platform="offscreen")
    libs = []
    marks = read_marks(p, t0, lambda pid: libs.append(shared_libraries(pid)))
    stop_window(p)
    if "first-frame" not in marks:
        sys.exit("the window showed no first frame")
    later = ("Multimedia", "quobel_sound", "libgio-2.0")
    early = sorted(lib for lib in libs[0] if any(name in lib for name in later))
    print(f"{len(libs[0])} shared libraries at the first frame")
    if early:
        sys.exit("loaded before the first frame: " + ", ".join(early))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
