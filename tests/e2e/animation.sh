#!/usr/bin/env bash
# Animation: sprites stepping through a four-frame sheet at 4 frames per second (15 steps a frame),
# taken in the middle of frames 0 to 5 of the looped sprites: looped, flipped, once reversed (which
# ends on its first entry and then starts the chained sprite), and looped backwards at 8 per second.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene animation-frames 8 frames-08.png 23 frames-23.png 38 frames-38.png 53 frames-53.png 68 frames-68.png 83 frames-83.png
for shot in frames-08 frames-23 frames-38 frames-53 frames-68 frames-83; do
  check_golden "$shot.png" "animation/$shot.png"
done
finish_goldens
