#!/usr/bin/env bash
# Engine text buttons under the scripted mouse: highlighted, pressed, clicked (the label counts the
# click and the bottom line tells the last event), and a button with an image of its own.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
cat > "$SHOTS/input.txt" <<'INPUT'
2 move 480 138
8 move 480 228
10 press
16 release
22 move 138 222
INPUT
run_scene button-statuses --input "$SHOTS/input.txt" 6 hover.png 14 pressed.png 20 clicked.png 26 own-image.png
check_golden hover.png buttons/hover.png
check_golden pressed.png buttons/pressed.png
check_golden clicked.png buttons/clicked.png
check_golden own-image.png buttons/own-image.png
finish_goldens
