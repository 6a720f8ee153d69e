#!/usr/bin/env bash
# The menu kit: windows, menu text, title banners, buttons, a popover and the on-screen keyboard in
# English and Japanese (text also in Chinese,
# banners also in Russian) on the shared scrolling background, and the zoom through a fancy button
# into the next screen, from the game's test-scene program.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
for scene in windows-en windows-ja text-en text-ja text-zh banners-en banners-ja banners-ru buttons-en buttons-ja \
             popover-en popover-ja keyboard-en keyboard-ja; do
  run_scene "ui-$scene" 3 "$scene.png"
  check_golden "$scene.png" "ui/$scene.png"
done
# Leaving a screen through a fancy button: before, during and after the zoom.
run_scene ui-zoom 3 zoom-3.png 20 zoom-20.png 45 zoom-45.png
for f in zoom-3 zoom-20 zoom-45; do check_golden "$f.png" "ui/$f.png"; done
finish_goldens
