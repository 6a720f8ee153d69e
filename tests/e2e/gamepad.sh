#!/usr/bin/env bash
# A scripted joystick steers a block through the engine's gamepad manager: the left stick moves it
# right and down, button A turns it gold, the right stick moves the marker, the d-pad moves it left.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
cat > "$SHOTS/input.txt" <<'IN'
2 joy add 0 xinput
3 joy axis 0 0 1
3 joy axis 0 1 0.5
33 joy axis 0 0 0
33 joy axis 0 1 0
35 joy down 0 0
35 joy axis 0 3 -1
35 joy axis 0 4 1
50 joy up 0 0
50 joy axis 0 3 0
50 joy axis 0 4 0
52 joy hat 0 -1 0
82 joy hat 0 0 0
IN
run_scene gamepad --input "$SHOTS/input.txt" 1 start.png 40 moved-held.png 90 dpad-left.png
check_golden start.png gamepad/start.png
check_golden moved-held.png gamepad/moved-held.png
check_golden dpad-left.png gamepad/dpad-left.png
finish_goldens
