#!/usr/bin/env bash
# The program starts with the engine splash: over black, the caption "Pebblemint" in the default
# font, then the logo grows piece by piece (green, yellow, red, blue, light blue) with the caption
# taking each piece's colour, both fade out, and the intro takes over at frame 221, after the 3 s
# fade (it hides the mouse cursor; a jump press in its first step skips it, so the title screen is
# on screen from frame 222). Every headless frame is one 1/60 s step, so the pieces land at frames
# 3, 12, 21, 30 and 39.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
frames=(1 4 13 22 31 40 130 231)
args=()
for f in "${frames[@]}"; do args+=(--screenshot "$f:$SHOTS/frame-$f.png"); done
printf "221 down Z\n225 up Z\n" > "$SHOTS/skip.txt"
"$game" --headless --frames 231 --input "$SHOTS/skip.txt" "${args[@]}" > "$SHOTS/splash.out" 2>&1 || {
  echo "glurbgame failed:"; cat "$SHOTS/splash.out"; exit 1; }
check_golden frame-1.png splash/1-caption.png
check_golden frame-4.png splash/2-green.png
check_golden frame-13.png splash/3-yellow.png
check_golden frame-22.png splash/4-red.png
check_golden frame-31.png splash/5-blue.png
check_golden frame-40.png splash/6-light-blue.png
check_golden frame-130.png splash/7-fading.png
check_golden frame-231.png splash/8-next-state.png
finish_goldens
