#!/usr/bin/env bash
# The program runs the engine: a headless run with scripted input, started from a directory that
# is not the program's, writes its screenshots (relative paths resolve against the start
# directory) and exits with 0; the engine's first screen is black. Bad options exit with 2.
# (The platform's own scripted-input checks run its test scene: tests/platform/AppTest.cpp.)
set -euo pipefail
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The program's options files go to a data folder of this run's own, not the one the tests share.
export XDG_DATA_HOME="$tmp/data"
cd "$tmp"
printf '# hold RIGHT for ten frames\n2 down RIGHT\n12 up RIGHT\n30 quit\n' > input.txt
"$game" --headless --frames 40 --input input.txt --screenshot "1:first.png" --screenshot "20:$tmp/shot 20.png" > out.txt
for f in "$tmp/first.png" "$tmp/shot 20.png"; do
  [ -s "$f" ] || { echo "missing screenshot $f"; exit 1; }
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG: $f"; exit 1; }
done
# Width and height from the PNG header: the 960x540 window.
[ "$(od -An -tu1 -j16 -N8 first.png | tr -s ' ')" = " 0 0 3 192 0 0 2 28" ] || { echo "screenshot is not 960x540"; exit 1; }
set +e
"$game" --frames 2>/dev/null; rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "bad option gave exit code $rc"; exit 1; }
"$game" --help | grep -q -- "--screenshot FRAME:PATH"
echo ok
