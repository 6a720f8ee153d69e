#!/usr/bin/env bash
# Two glurbs of the shipped roster fighting on the harness stage from the keyboard: both run and
# jump, player 1 drops through a one-way platform, both attack, player 2 is knocked out (K) and
# comes back in its respawn bubble, and player 1 swaps to its next glurb. Screenshots along the way.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
cat > "$SHOTS/fight.txt" <<'INPUT'
10 down RIGHT
10 down A
24 down Z
24 down W
30 up Z
30 up W
50 up RIGHT
50 up A
60 down X
60 down H
64 up X
64 up H
80 down K
82 up K
100 down C
102 up C
120 down DOWN
150 up DOWN
INPUT
run_scene glurbs-fight --input "$SHOTS/fight.txt" 5 start.png 40 jump.png 62 attack.png 90 knocked-out.png \
  110 swap.png 170 respawned.png
for shot in start jump attack knocked-out swap respawned; do check_golden "$shot.png" "glurbs/$shot.png"; done
finish_goldens
