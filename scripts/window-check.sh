#!/usr/bin/env bash
# Starts the window over the simulated devices under Xvfb (X11) and under a headless
# Weston (Wayland) and checks that it appeared: the program marks its first painted
# frame on standard error (QUOBEL_STARTUP_TRACE), which it only paints once the display
# server has shown (exposed) the window; under X11 the window must also be viewable.
# Also prints, under Xvfb: the CPU the idle window used over IDLE_S seconds (default 60)
# and its resident memory, twice: with the shipped configuration, whose default mouse
# lighting (a wave) animates the mouse picture, and with nothing animating. For the
# latter the program folder is a copy (links to the build's, cfg.ini rewritten) whose
# [MS] LedParam makes the default mouse effect the static colour, and a fresh data
# folder, so the first profile takes it. scripts/measure_startup.py times the start-up.
#
#   scripts/window-check.sh [BUILD_DIR]      (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin/quobel
[ -x "$bin" ] || { echo "window-check: $bin not built" >&2; exit 2; }
idle_s=${IDLE_S:-60}
data=$(mktemp -d)
still_data=$(mktemp -d)
still_prog=$(mktemp -d)
log=$(mktemp)
# A folder of our own for the single-instance socket: another quobel of this user
# (a session, a test) would otherwise be activated instead of starting this one.
export TMPDIR=$(mktemp -d)
app=""
trap 'rm -rf "$data" "$still_data" "$still_prog" "$log" "$TMPDIR"; [ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; [ -n "${wst:-}" ] && kill "$wst" 2>/dev/null' EXIT
fail=0

# Waits up to 20 s for the first-frame mark of the running program; prints the time
# it took, from the start, in ms.
wait_first_frame() {
  local start=$1
  for _ in $(seq 2000); do
    if grep -q '^quobel-startup first-frame ' "$log"; then
      echo $(( ($(date +%s%N) - start) / 1000000 )); return 0
    fi
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

stop_app() {
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""
}

# The program folder with nothing animating: effect 1 (one static colour) by default.
bindir=$(cd "$build/bin" && pwd)
for f in "$bindir"/* "$bindir"/.[!.]*; do
  [ -e "$f" ] && [ "$(basename "$f")" != cfg.ini ] && ln -s "$f" "$still_prog/"
done
awk '
     /^\[/ { ms = ($0 ~ /^\[MS\]/) }
     ms && /^LedParam=/ { next }
     { print }
     /^\[MS\]/ { print "LedParam=1,2,85,0" }' "$build/bin/cfg.ini" >"$still_prog/cfg.ini"

# ---- X11 ----
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done

# Starts the window with the given arguments, checks it appeared, prints the idle CPU and
# the resident memory under LABEL.
x11_run() {
  local label=$1; shift
  : >"$log"
  local start; start=$(date +%s%N)
  DISPLAY=$display QT_QPA_PLATFORM=xcb QUOBEL_STARTUP_TRACE=1 "$bin" --simulate "$@" >/dev/null 2>"$log" &
  app=$!
  local ms
  if ms=$(wait_first_frame "$start") && xwininfo -display "$display" -name Quobel 2>/dev/null | grep -q 'IsViewable'; then
    echo "x11 $label: window shown and painted its first frame after $ms ms (polled every 10 ms)"
    # The pictures kept for the start go in the turn after the first frame.
    sleep 1
    local t0 t1 hz
    t0=$(awk '{print $14 + $15}' /proc/$app/stat)
    sleep "$idle_s"
    t1=$(awk '{print $14 + $15}' /proc/$app/stat)
    hz=$(getconf CLK_TCK)
    awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$idle_s" -v l="$label" \
      'BEGIN { printf "x11 %s: idle CPU %.3f %% of a core over %d s\n", l, 100 * d / hz / s, s }'
    echo "x11 $label: resident memory $(awk '/VmRSS/ {print $2, $3}' /proc/$app/status)"
  else
    echo "x11 $label: the window did not appear" >&2; sed -n 1,20p "$log" >&2; fail=1
  fi
  stop_app
}

x11_run "mouse lighting animated" --data-dir "$data"
x11_run "nothing animated" --program-dir "$still_prog" --data-dir "$still_data"
kill "$xvfb" 2>/dev/null; xvfb=""

# ---- Wayland ----
if command -v weston >/dev/null; then
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  chmod 700 "$XDG_RUNTIME_DIR"
  sock=quobel-check-$$
  weston --backend=headless-backend.so --socket="$sock" --idle-time=0 >/dev/null 2>&1 &
  wst=$!
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/$sock" ] && break; sleep 0.1; done
  : >"$log"
  start=$(date +%s%N)
  WAYLAND_DISPLAY=$sock QT_QPA_PLATFORM=wayland QUOBEL_STARTUP_TRACE=1 \
    "$bin" --simulate --data-dir "$data" >/dev/null 2>"$log" &
  app=$!
  # A Wayland client paints only after the compositor has configured its surface.
  if ms=$(wait_first_frame "$start"); then
    sleep 2
    if kill -0 "$app" 2>/dev/null; then
      echo "wayland: window shown and painted its first frame after $ms ms under headless weston, still running 2 s later"
    else
      echo "wayland: the window painted, then the program ended" >&2; sed -n 1,20p "$log" >&2; fail=1
    fi
  else
    echo "wayland: the window did not appear" >&2; sed -n 1,20p "$log" >&2; fail=1
  fi
  stop_app
  kill "$wst" 2>/dev/null; wst=""
else
  echo "wayland: weston is not installed (scripts/deps.sh installs it)" >&2; fail=1
fi
exit $fail
