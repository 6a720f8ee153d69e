#!/usr/bin/env bash
# Without a window system (no DISPLAY, no Wayland, no video driver asked for by name) the program
# does not run on without a window: it says that no display was found, points at --headless, and
# exits with a non-zero code. With --headless the same environment runs normally.
set -euo pipefail
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The program's options files go to a data folder of this run's own, not the one the tests share.
export XDG_DATA_HOME="$tmp/data"
cd "$tmp"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$game" --frames 30 > out.txt 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] || { echo "no display, yet exit code 0"; cat out.txt; exit 1; }
[ "$rc" -ne 124 ] || { echo "no display: still running after 60 s"; exit 1; }
grep -q "no display found; use --headless" out.txt || { echo "no message about the display:"; cat out.txt; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 120 "$game" --headless --frames 5 > /dev/null
echo ok
