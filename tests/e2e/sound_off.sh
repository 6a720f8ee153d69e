#!/usr/bin/env bash
# A windowed start on a machine without a sound device says in one line that sound is off; the
# sound library's own error lines do not reach the terminal. (On a machine with a sound device the
# program opens it and says nothing about sound.)
set -euo pipefail
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The program's options files go to a data folder of this run's own, not the one the tests share.
export XDG_DATA_HOME="$tmp/data"
cd "$(dirname "$game")"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa timeout 120 "$game" --frames 5 > "$tmp/out.txt" 2>&1
if grep -q "ALSA lib" "$tmp/out.txt"; then echo "the sound library's errors reached the terminal:"; cat "$tmp/out.txt"; exit 1; fi
n=$(grep -c "sound is off" "$tmp/out.txt" || true)
[ "$n" -le 1 ] || { echo "$n lines about the sound"; cat "$tmp/out.txt"; exit 1; }
echo "ok ($n line about the sound)"
