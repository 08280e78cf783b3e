#!/usr/bin/env bash
# Runs journeys of tests/e2e with Debian's pytest against the built programs:
#   tests/e2e/run.sh BIN_DIR [pytest arguments...]      (e.g. test_mouse.py -k dpi)
# Exits 77 (CTest's skip) with one line naming what is missing when the desktop pieces
# are not installed (scripts/deps.sh installs them).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:?usage: run.sh BIN_DIR [pytest args]}" && pwd); shift

skip() { echo "e2e: SKIPPED: $* (scripts/deps.sh installs it)"; exit 77; }
for tool in Xvfb openbox dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] ||
  command -v at-spi-bus-launcher >/dev/null || skip "at-spi-bus-launcher (at-spi2-core) is not installed"
# Debian's python first: the modules come from Debian packages, not from another python on PATH.
python=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import pyatspi, Xlib.ext.xtest, pytest' >/dev/null 2>&1; then python=$p; break; fi
done
[ -n "$python" ] || skip "python3-pyatspi, python3-xlib or python3-pytest is not installed"

export QUOBEL_BIN_DIR=$bin PYTHONDONTWRITEBYTECODE=1
cd "$here" && exec "$python" -m pytest -p no:cacheprovider -W ignore::DeprecationWarning -v -rxXs --durations=0 "$@"
