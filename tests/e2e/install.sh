#!/usr/bin/env bash
# `cmake --install` gives a folder that runs from anywhere: the program with its data beside it,
# no link back into the source tree, started headless from an unrelated directory. The run shows
# the engine splash, closes on a scripted quit (exit 0) and leaves the options files in the user's
# data folder, not in the installed folder.
set -euo pipefail
build="$(cd "$(dirname "$1")" && pwd)"
golden="$(cd "$(dirname "$0")" && pwd)/golden/splash/6-light-blue.png"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/game" > "$tmp/install.log"
[ -x "$tmp/game/glurbgame" ] || { echo "no program installed"; cat "$tmp/install.log"; exit 1; }
for f in assets/localization.csv assets/characters/characters.xml assets/attacks/attacks.xml \
         assets/controllers/defaultbindings.xml assets/levels pebblemint; do
  [ -e "$tmp/game/$f" ] || { echo "missing from the installed folder: $f"; exit 1; }
done
links="$(find "$tmp/game" -type l | head -3)"
[ -z "$links" ] || { echo "the installed folder links elsewhere: $links"; exit 1; }

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
printf '100 quit\n' > quit.txt
export XDG_DATA_HOME="$tmp/data"
set +e
"$tmp/game/glurbgame" --headless --frames 600 --input quit.txt --screenshot 40:splash.png > out.txt 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "the installed program failed ($rc):"; cat out.txt; exit 1; }
[ -s splash.png ] || { echo "no screenshot"; cat out.txt; exit 1; }
# The splash as drawn from the installed data (960x540: no stored video options).
"$build/tools/pngdiff" splash.png "$golden" --diff "$tmp/splash.diff.png" ||
  { echo "the installed program's splash differs from $golden"; exit 1; }
[ -f "$XDG_DATA_HOME/GlurbGame/options/options.xml" ] || { echo "quit wrote no options file"; ls -R "$XDG_DATA_HOME" || true; exit 1; }
[ "$(cat "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml")" = '<VideoOptions resolution="3" fullscreen="false"/>' ] ||
  { echo "unexpected video options"; exit 1; }
[ ! -e "$tmp/game/assets/options" ] || { echo "the program wrote into its installed folder"; exit 1; }
echo ok
