#!/usr/bin/env bash
# Offers to install the udev rule that lets the logged-in user open the configured
# devices, made by `quobelctl udev-rules` from data/cfg.ini (so it follows the ids
# there). Asks only in an interactive terminal, never in CI, and only when the
# installed copy is missing or differs. Never needed for simulated devices.
# usage: scripts/udev-rules.sh [QUOBELCTL]   (default: build-run/bin/quobelctl)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=${1:-build-run/bin/quobelctl}
target=/etc/udev/rules.d/70-quobel.rules
[ -n "${CI:-}" ] && exit 0
{ [ -t 0 ] && [ -t 1 ]; } || exit 0
[ -d /etc/udev/rules.d ] || exit 0
[ -x "$ctl" ] || { echo "udev-rules.sh: $ctl is not built" >&2; exit 0; }
rules=$(mktemp)
trap 'rm -f "$rules"' EXIT
"$ctl" --program-dir data udev-rules > "$rules"
cmp -s "$rules" "$target" && exit 0
echo "Without the udev rule $target only root can open the quobel devices."
read -r -p "Install it now (uses sudo)? [y/N] " answer
case "$answer" in
  [yY]*) ;;
  *) echo "Skipped. Install later with: $ctl --program-dir data udev-rules | sudo tee $target"; exit 0 ;;
esac
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo install -m 644 "$rules" "$target"
if command -v udevadm >/dev/null; then
  $sudo udevadm control --reload-rules
  $sudo udevadm trigger --subsystem-match=hidraw
fi
echo "Installed $target; reconnect a device if it is still refused."
