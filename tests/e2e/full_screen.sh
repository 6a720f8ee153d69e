#!/usr/bin/env bash
# Full screen on screens that are not 16:9 (1280x1024, 1920x1200 and the ultra-wide 3440x1440), on
# a virtual X server of the run's own without a window manager: the game stands as large as it fits
# at its 16:9 shape, centred, and what the X screen itself shows outside the game's frame (read
# from the server by x_screen, not the program's own picture) is dark: no channel above 40. The
# frame shows the game's picture (the intro, after the splash). A match (whose camera is larger than
# the frame, with room for shakes) is read the same way on 1024x768 and 2560x1080, reached by the
# keys the full loop plays (start, Local, both keyboard players, Shuffle, the random stage).
# Skipped where Xvfb is missing.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
if ! command -v Xvfb > /dev/null 2>&1 || ! command -v xvfb-run > /dev/null 2>&1; then
  echo "full_screen: ok (no Xvfb here: skipped)"
  exit 0
fi
# The window system's libraries keep a D-Bus allocation to the end (leak checking builds).
export LSAN_OPTIONS="suppressions=$repo_root/tests/platform/lsan_window_system.supp"
# The program holds before frame 260 (in the intro, past the splash) until the screen was read.
cat > "$SHOTS/hold-intro.txt" <<INPUT
259 signal $SHOTS/shown
260 wait $SHOTS/read
INPUT
# Into a match (from frame 1430 on; both glurbs run right from 1500), held at frame 1560.
{ keys_to_match; cat <<INPUT; } > "$SHOTS/hold-match.txt"
1500 down RIGHT
1500 down D
1559 signal $SHOTS/shown
1560 wait $SHOTS/read
1561 up RIGHT
1561 up D
INPUT
failures=0
# SIZE, what is on the screen, then the game's frame on it: X,Y,W,H.
for case in "1280x1024 intro 0,152,1280,720" "1920x1200 intro 0,60,1920,1080" "3440x1440 intro 440,0,2560,1440" \
  "1024x768 match 0,96,1024,576" "2560x1080 match 320,0,1920,1080"; do
  read -r size scene frame <<< "$case"
  last=262
  [ "$scene" = match ] && last=1562
  export XDG_DATA_HOME="$SHOTS/data-$size"
  mkdir -p "$XDG_DATA_HOME/GlurbGame/options"
  printf '<VideoOptions resolution="3" fullscreen="true"/>' > "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml"
  rm -f "$SHOTS/shown" "$SHOTS/read"
  # Inside the server's session: the game in the background, the screen read once it holds.
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy GLURB_DRAW=software timeout 600 xvfb-run -a -s "-screen 0 ${size}x24" \
    bash -c '
      "$1" --input "$2/hold-$6.txt" --frames "$7" --seed 1 > "$2/game-$3.out" 2>&1 &
      pid=$!
      # Any frame from there on shows the bars and the game (the window is full screen from its start).
      for _ in $(seq 1 4800); do [ -e "$2/shown" ] && break; sleep 0.1; done
      "$4" "$2/screen-$3.png" --outside "$5" > "$2/screen-$3.txt" || true
      touch "$2/read"
      wait "$pid"' _ "$game" "$SHOTS" "$size" "$bin_dir/x_screen" "$frame" "$scene" "$last" || {
    echo "the full-screen run at $size failed:"; cat "$SHOTS/game-$size.out" "$SHOTS/screen-$size.txt" 2>/dev/null; failures=$((failures + 1)); continue; }
  outside=$(sed -n 's/^brightest outside: //p' "$SHOTS/screen-$size.txt")
  inside=$(sed -n 's/^brightest inside: //p' "$SHOTS/screen-$size.txt")
  screen=$(sed -n 's/^screen: //p' "$SHOTS/screen-$size.txt")
  echo "full_screen $size ($scene): screen $screen, brightest channel outside the frame $outside, inside $inside"
  if [ "$screen" != "$size" ] || [ -z "$outside" ] || [ "$outside" -gt 40 ] || [ "$inside" -le 40 ]; then
    echo "full_screen $size: the outside of the frame must be dark (at most 40) and the frame show the game"
    mkdir -p "$failure_dir"; cp "$SHOTS/screen-$size.png" "$failure_dir/full-screen-$size-$scene.png"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "full_screen: ok"
