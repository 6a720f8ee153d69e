#!/usr/bin/env bash
# The menu cursors under scripted keys (gathered around (160, 160), kept whole on the screen): the
# first keyboard player (WASD) steers up onto "GLURBS" and presses jump, the second (arrows) goes left and up onto "PLAY" and presses attack; the
# buttons under the cursors light up and show who pressed them.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
cat > "$SHOTS/input.txt" <<'KEYS'
10 down W
10 down LEFT
10 down UP
38 up W
45 down Q
47 up Q
50 up LEFT
60 up UP
65 down PERIOD
67 up PERIOD
KEYS
run_scene menu-cursors --input "$SHOTS/input.txt" 5 start.png 30 moving.png 50 pressed-p1.png 70 pressed-p2.png
out="$SHOTS/menu-cursors.out"
grep -q "pressed GLURBS by P1 with JumpButton" "$out" || { echo "P1 did not press GLURBS:"; cat "$out"; exit 1; }
grep -q "pressed PLAY by P2 with AttackButton" "$out" || { echo "P2 did not press PLAY:"; cat "$out"; exit 1; }
[ "$(grep -c pressed "$out")" = 2 ] || { echo "unexpected presses:"; cat "$out"; exit 1; }
check_golden start.png menu_cursors/start.png
check_golden moving.png menu_cursors/moving.png
check_golden pressed-p1.png menu_cursors/pressed-p1.png
check_golden pressed-p2.png menu_cursors/pressed-p2.png
finish_goldens
