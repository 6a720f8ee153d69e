#!/usr/bin/env bash
# The drawing threads draw the real screens to the same bytes as one thread: busy screens of the game
# and the engine run headless with GLURB_DRAW_THREADS=1, 4 and 8, and every screenshot of the runs
# with 4 and 8 threads must be the same file, byte for byte (cmp, no tolerance), as the one with 1.
# The screens: a four-player match and its pause overlay (stage meadow), the credits' first block
# beside a live match vignette and a later block, the title and the main menu in Chinese, the
# character select with four players drafting, the options' audio and video page, and a picture
# through two shader passes and a GL view between software-drawn layers (the software layers are
# banded too). Each screen's own script compares it with its golden; this one compares the threads.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
game_program="$scene_program"
engine_program="$bin_dir/engine_test_scene"

press() { echo "$1 down $2"; echo "$(($1 + 2)) up $2"; }

meadow_root "$SHOTS/root"   # the match on the test stage meadow
data="$repo_root/tests/e2e/data"
{ press 30 SLASH; press 100 SLASH; } > "$SHOTS/title.txt"
{ press 40 RIGHT; press 50 RIGHT; } > "$SHOTS/options.txt"   # Controls, then Audio/Visual

for threads in 1 4 8; do
  export GLURB_DRAW_THREADS="$threads"
  d="t$threads"
  scene_program="$game_program"
  (cd "$SHOTS/root" && run_scene match-4p --input "$data/match_4p_input.txt" 250 "$d/match.png" 320 "$d/pause.png")
  run_scene credits-en 330 "$d/credits-block1.png" 800 "$d/credits-block2.png"
  run_scene title-zh --input "$SHOTS/title.txt" 20 "$d/title.png" 160 "$d/menu.png"
  run_scene select-characters-4p --input "$data/select_four_input.txt" 116 "$d/select.png"
  run_scene options-en --input "$SHOTS/options.txt" 65 "$d/options.png"
  scene_program="$engine_program"
  # These two draw with GL (see gl_asan_options).
  ASAN_OPTIONS="$(gl_asan_options)" run_scene postprocess-chain 40 "$d/postprocess.png"
  ASAN_OPTIONS="$(gl_asan_options)" run_scene glview-layers 30 "$d/glview.png"
done
unset GLURB_DRAW_THREADS

# Every screen must have its screenshot with each number of threads: a screen missing in one run (a
# scene that failed to start, a frame never reached) fails the test as a difference does.
shots=(match pause credits-block1 credits-block2 title menu select options postprocess glview)
failures=0
for name in "${shots[@]}"; do
  shot="$SHOTS/t1/$name.png"
  if [ ! -s "$shot" ]; then
    echo "missing screenshot $shot"; failures=$((failures + 1)); continue
  fi
  for threads in 4 8; do
    other="$SHOTS/t$threads/$name.png"
    if [ ! -s "$other" ]; then
      echo "missing screenshot $other"; failures=$((failures + 1))
    elif ! cmp -s "$shot" "$other"; then
      mkdir -p "$failure_dir"
      cp "$shot" "$failure_dir/threads1_$name.png"; cp "$other" "$failure_dir/threads${threads}_$name.png"
      echo "$name.png differs with $threads drawing threads from 1 (both in $failure_dir)"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] || { echo "$failures screenshot(s) missing or different between drawing threads"; exit 1; }
echo "drawing threads: ${#shots[@]} screens the same with 1, 4 and 8 threads"
