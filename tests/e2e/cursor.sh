#!/usr/bin/env bash
# The game's cursor image as the engine's mouse cursor: it follows the scripted mouse.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
printf '2 move 300 200\n6 move 612 410\n' > "$SHOTS/input.txt"
run_scene game-cursor --input "$SHOTS/input.txt" 4 at-300-200.png 8 at-612-410.png
check_golden at-300-200.png cursor/at-300-200.png
check_golden at-612-410.png cursor/at-612-410.png
finish_goldens
