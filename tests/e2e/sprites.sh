#!/usr/bin/env bash
# Sprites at zoom 3: frames of a sprite sheet, one image flipped, tinted, turned and at half
# opacity, and a sheet animation stepped by the loop (one frame of it every 10 steps).
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene sprite-sheet 3 sheet.png
check_golden sheet.png sprites/sheet.png
run_scene sprite-looks 3 looks.png
check_golden looks.png sprites/looks.png
run_scene sprite-animation 5 animation-5.png 15 animation-15.png 25 animation-25.png
check_golden animation-5.png sprites/animation-5.png
check_golden animation-15.png sprites/animation-15.png
check_golden animation-25.png sprites/animation-25.png
finish_goldens
