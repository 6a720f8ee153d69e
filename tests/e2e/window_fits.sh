#!/usr/bin/env bash
# A window never larger than its screen: the real program (software drawing) on a 1024x768 X server
# of its own (x_session), without a window manager and under openbox, its stored window size
# 1600x900 (factor 5). It opens at the largest size that fits (960x540), the options screen's
# resolution row offers nothing larger (two steps up leave it at 960x540) and steps down as before
# (640x360). After each step the game holds while x_screen reads where the window stands: the
# drawing area and the window with its frame must lie wholly on the screen, at the size expected.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
if ! command -v Xvfb > /dev/null 2>&1; then
  echo "window_fits: ok (no Xvfb here: skipped)"
  exit 0
fi
export LSAN_OPTIONS="suppressions=$repo_root/tests/platform/lsan_window_system.supp"
# Title, main menu, options, the audio/visual page, down to the resolution row (as window_steps.sh);
# then the checkpoints: on the row, after two steps up, after a step down.
expected=(960x540 960x540 960x540 640x360)
{
  press() { echo "$1 down $2"; echo "$(($1 + 8)) up $2"; }
  hold() { echo "$1 signal $SHOTS/at-$2"; echo "$(($1 + 1)) wait $SHOTS/read-$2"; }
  press 262 Z; press 302 Z; press 342 Z; press 382 DOWN; press 412 Z
  press 462 RIGHT; press 492 RIGHT
  for f in 522 542 562 582; do press "$f" DOWN; done
  hold 610 0
  press 630 RIGHT; hold 670 1
  press 690 RIGHT; hold 730 2
  press 750 LEFT; hold 790 3
  echo "810 quit"
} > "$SHOTS/input.txt"
failures=0
for manager in none openbox; do
  export XDG_DATA_HOME="$SHOTS/data-$manager"
  mkdir -p "$XDG_DATA_HOME/GlurbGame/options"
  printf '<VideoOptions resolution="5" fullscreen="false"/>' > "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml"
  rm -f "$SHOTS"/at-* "$SHOTS"/read-*
  out=$(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy GLURB_DRAW=software timeout 900 "$bin_dir/x_session" 1024x768 "$manager" bash -c '
    "$1" --input "$2/input.txt" --frames 900 > "$2/game-$3.out" 2>&1 &
    game=$!
    for i in 0 1 2 3; do
      for _ in $(seq 1 6000); do [ -e "$2/at-$i" ] && break; kill -0 "$game" 2> /dev/null || break; sleep 0.1; done
      [ -e "$2/at-$i" ] || { echo "checkpoint $i: not reached"; break; }
      # Under a manager the step down comes a moment later: read again (the game held) until it came.
      tries=1
      [ "$i" = 3 ] && tries=600
      for _ in $(seq 1 "$tries"); do
        place=$("$4" - --window GlurbGame 2> /dev/null | sed -n "s/^window: //p")
        case "$place" in *" $5 outer:"*) break ;; esac
        sleep 0.1
      done
      echo "checkpoint $i: $place"
      touch "$2/read-$i"
    done
    wait "$game"' _ "$game" "$SHOTS" "$manager" "$bin_dir/x_screen" "${expected[3]}" 2>&1) || true
  i=0
  while read -r line; do
    case "$line" in
      "checkpoint $i: "*) ;;
      *) continue ;;
    esac
    place="${line#checkpoint $i: }"
    read -r x y w h ox oy ow oh <<< "$(sed 's/[,x]/ /g; s/outer: //' <<< "$place")"
    bad=""
    [ "${w:-0}x${h:-0}" = "${expected[$i]}" ] || bad+="; not the size expected (${expected[$i]})"
    [ "${x:--1}" -ge 0 ] && [ "${y:--1}" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
      bad+="; the drawing area runs off the 1024x768 screen"
    [ "${ox:--1}" -ge 0 ] && [ "${oy:--1}" -ge 0 ] && [ $((ox + ow)) -le 1024 ] && [ $((oy + oh)) -le 768 ] ||
      bad+="; the window with its frame runs off the screen"
    echo "window_fits $manager: checkpoint $i: window $place${bad}"
    [ -z "$bad" ] || failures=$((failures + 1))
    i=$((i + 1))
  done <<< "$out"
  if [ "$i" != 4 ]; then
    echo "window_fits $manager: $i of 4 checkpoints read; the run:"; echo "$out"; cat "$SHOTS/game-$manager.out"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "window_fits: ok"
