#!/usr/bin/env bash
# A headless run with scripted input writes its screenshots as PNG files and exits with 0;
# bad options exit with 2. (Pixel checks of the screenshots: tests/platform/AppTest.cpp.)
set -euo pipefail
game="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf '# hold RIGHT for ten frames\n2 down RIGHT\n12 up RIGHT\n30 quit\n' > "$tmp/input.txt"
"$game" --headless --frames 40 --input "$tmp/input.txt" --screenshot "1:$tmp/first.png" --screenshot "20:$tmp/shot 20.png" > "$tmp/out.txt"
for f in "$tmp/first.png" "$tmp/shot 20.png"; do
  [ -s "$f" ] || { echo "missing screenshot $f"; exit 1; }
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG: $f"; exit 1; }
done
cmp -s "$tmp/first.png" "$tmp/shot 20.png" && { echo "the scripted keys changed nothing"; exit 1; }
set +e
"$game" --frames 2>/dev/null; rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "bad option gave exit code $rc"; exit 1; }
"$game" --help | grep -q -- "--screenshot FRAME:PATH"
echo ok
